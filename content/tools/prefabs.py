"""Prefabs: one per animal kind, and the small things levels and screens repeat."""
from ui import C, obj, visual, model, image, text, ui, btn, call, lock_overlay
import json
import struct
from pathlib import Path

from art.species import KIND_MODELS
from catalogue import KIND, KINDS

MODELS = Path(__file__).resolve().parent.parent / "models"

# kind: (body size, nav speed, fight clip length, strike moment), from the catalogue's rows.
# The strike comes 0.5 s into the fight, about 0.35 s after the bite lands: a cheetah that bites
# and springs away at once is not hit, one that lingers is, and one that stays is struck again
# each time the clip comes round.
ANIMALS = {k["kind"]: (tuple(k["body"]), k["speed"], k["fight_clip"], k["strike_at"])
           for k in KINDS}


def model_top(name):
    """The top of a committed model in its own units: the highest vertex position of its meshes
    (the glTF accessors keep their bounds)."""
    with open(MODELS / f"{name}.glb", "rb") as f:
        data = f.read()
    length = struct.unpack_from("<I", data, 12)[0]
    gltf = json.loads(data[20:20 + length])
    tops = [gltf["accessors"][p["attributes"]["POSITION"]]["max"][1]
            for m in gltf["meshes"] for p in m["primitives"]]
    return max(tops)


def health_bar(height):
    # child 0 / child 0 of the holder carries the bar the animal finds at activation; it sits
    # a hand's breadth over the animal's head, where the eye looks for it
    return obj("HealthBar", children=[
        obj("Frame", [visual("quad", (0.1, 0.1, 0.1), (1.2, 0.15, 0.01))], [
            obj("Fill", [image((0.8, 0.1, 0.1), "bar", False, 1.0),
                         visual("quad", (0.8, 0.1, 0.1), (1.2, 0.12, 0.01))])
        ])
    ], pos=(0, round(height + 0.3, 3), 0))


def animal(kind):
    size, speed, clip, strike = ANIMALS[kind]
    name, scale = KIND_MODELS[kind]
    body = obj("Body", [model(name, scale)])
    # A model not built yet leaves the bar at the body's height: `prowl check` names the model.
    top = model_top(name) * scale if (MODELS / f"{name}.glb").is_file() else size[1]
    head = obj("Head", pos=(0, size[1], size[2] / 2))
    arrow = obj("TargetArrow", [visual("cone", (1, 0.85, 0.1), (0.5, 0.6, 0.5))],
                pos=(0, size[1] + 1.2, 0), active=False)
    glow = obj("TargetGlow", [visual("cylinder", (1, 0.9, 0.3), (2.4, 0.05, 2.4))], active=False)
    if kind == "Ibex":
        horns = obj("Horns", pos=(0, size[1] + 0.4, size[2] / 2))
        children = [body, health_bar(top), arrow, horns, glow]
    else:
        children = [body, head, arrow, health_bar(top), glow]
    # Its voice comes last, so the children the game finds by index keep their places; a kind
    # the catalogue gives no cry (the rabbit never fights) has only its death.
    sounds = KIND[kind]["sounds"]
    cry = [obj("Growl", [C("AudioSource", clip=sounds["attack"], length=1.2, spatial=True)])
           ] if "attack" in sounds else []
    children.append(obj("Voice", children=cry + [
        obj("Die", [C("AudioSource", clip=sounds["die"], length=1.4, spatial=True)])]))
    voice = C("AnimalVoice")
    if kind not in ("Fox", "Deer", "Bear", "Pig"):  # the level controller plays theirs
        if cry:
            voice["growl"] = "Voice/Growl"
        voice["die"] = "Voice/Die"
    clips = [
        {"name": "Moving", "length": 0.8, "loop": True, "animation": "walk|run"},
        {"name": "Fighting", "length": clip, "loop": True, "animation": "fight",
         "events": [{"time": 0.02, "op": "Growl"}, {"time": strike, "op": "Damage"}]},
        {"name": "Dead", "length": 1.0, "loop": False, "animation": "death",
         "events": [{"time": 0.02, "op": "Die"}]},
    ]
    return {"root": obj(kind, [
        C("EnemyScript", AnimalTyp=kind),
        C("Animator", clips=clips),
        C("NavAgent", speed=speed),
        C("Collider", size=[1.5, 1.5, 1.5], center=[0, 0.75, 0]),
        C("MinimapMarker", enabled=False, icon="prey", color=[1, 0.2, 0.2]),
        voice,
    ], children)}


def pickup(name, tag, colour, shape="cylinder", size=(0.8, 0.8, 0.8), box=(1.2, 1.2, 1.2),
           marker=False):
    comps = [visual(shape, colour, size), C("Collider", size=list(box))]
    if marker:
        comps.append(C("MinimapMarker", icon=name.lower(), color=list(colour)))
    return {"root": obj(name, comps, tag=tag)}


PREFABS = {}


def build():
    for kind in KINDS:
        PREFABS[kind["prefab"]] = animal(kind["kind"])
    # The pick-ups and goals are pieces the renderer builds (shape "prop_NAME").
    # A coin a level counts is a goal the player finds on the minimap, a gold dot.
    PREFABS["coin"] = pickup("Coin", "Coin", (1, 0.8, 0.1), "prop_coin", (1.4, 1.4, 1.4))
    PREFABS["coin"]["root"]["components"].append(C("MinimapMarker", icon="dot",
                                                   color=[1, 0.8, 0.1]))
    PREFABS["checkpoint"] = pickup("Checkpoint", "Check1", (0.2, 0.6, 1), "prop_checkpoint",
                                   (1.2, 1.2, 1.2), (2.5, 2, 2.5))
    PREFABS["herb"] = pickup("Herb", "Herb", (0.3, 0.8, 0.3), "prop_herb", (1.5, 1.5, 1.5),
                             (1.6, 1.6, 1.6))
    PREFABS["plant"] = pickup("Plant", "Plant", (0.2, 0.7, 0.2), "prop_plant", (1.2, 1.2, 1.2),
                              (1.6, 1.6, 1.6), marker=True)
    PREFABS["power"] = pickup("Power", "power", (0.6, 0.3, 1), "prop_power", (1.1, 1.1, 1.1),
                              (1.6, 1.6, 1.6), marker=True)
    PREFABS["ghost"] = pickup("Carcass", "Ghost", (0.7, 0.3, 0.3), "prop_carcass",
                              (1.4, 1.4, 1.4), (1.6, 1.6, 1.6))
    PREFABS["goal"] = pickup("Goal", "Complete", (1, 1, 1), "prop_den", (1.5, 1.5, 1.5), (3, 2, 3))
    PREFABS["patrol_point"] = {"root": obj("Point", [visual("sphere", (1, 1, 0), (0.3, 0.3, 0.3))])}
    # The points an animal walks between, around the group it belongs to.
    PREFABS["patrol_points"] = {"root": obj("Points", children=[
        {"prefab": "patrol_point", "name": f"P{i}", "position": list(p)}
        for i, p in enumerate([(-4, 0, -3), (4, 0, -3), (0, 0, 4)])])}
    # A row of a quest day: 0 caption, 1 in-progress mark, 2 progress label, 3 done mark,
    # 4 collect control (its click is set by each row).
    PREFABS["task_row"] = {"root": ui("Task", 0, 0, 900, 90, [image((0.15, 0.2, 0.15), "row")], [
        ui("Caption", -200, 16, 480, 44, [text("Task", 28)]),
        ui("InProgress", 140, 0, 60, 60, [image((0.8, 0.6, 0.1), "hourglass", False)]),
        ui("Progress", 260, 0, 160, 80, [text("0", 28)]),
        ui("Done", 380, 0, 60, 60, [image((0.2, 0.8, 0.2), "tick", False)], active=False),
        btn("Collect", 380, 0, 140, 70, "Collect", active=False, sound="coin"),
        # Child 5: what the task pays, or that it was collected.
        ui("Reward", -200, -22, 480, 34, [text("", 22, (0.85, 0.9, 0.85))]),
    ])}
    # A level button of the level screen; its lock overlay is child 0, drawn over it.
    PREFABS["level_button"] = {"root": ui("Level", 0, 0, 160, 120, [
        image((0.3, 0.5, 0.3), "button"), text("1", 40),
        C("Button", on_click=[], sound="click", shape="medallion")
    ], [lock_overlay("Lock", 160, 120)])}
    return PREFABS
