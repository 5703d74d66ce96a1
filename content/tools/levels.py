"""The twenty level roots, their start poses and texts.

Every level sits at the world origin (only the level being played is active). Child paths of a
root R follow what the level controller and the player's triggers address: R/0 the time before
play, R/1 the target group (its child count is the kill target), R/2 to R/4 further content.
"""
import math
import random

from art.species import CUB_SCALE
from catalogue import ANIMAL_PREFABS, LEVELS
from ui import C, obj, prefab, visual, model



def holder(name, kind, pos, rot=(0, 0, 0), active=None, roam=4, tune=None):
    """A patrol group: child 0 the animal, child 1 its patrol points, `roam` metres about it."""
    points = obj("Points", children=[
        prefab("patrol_point", f"P{i}", pos=(round(roam * math.sin(a), 2), 0,
                                             round(roam * math.cos(a), 2)))
        for i, a in enumerate([0.6, 2.2, 3.6, 5.1])])
    return obj(name, children=[prefab(kind, kind, rot=rot, set_=tuned(kind, tune)), points],
               pos=pos, active=active)


def tuned(kind, p):
    """A level's own figures for its animals of `kind`: `strike` (seconds into the fight clip
    the blow lands) and `speed` (their pace), each a dict by kind; None where it sets none."""
    over = {}
    if p and kind in p.get("speed", {}):
        over["NavAgent"] = {"speed": p["speed"][kind]}
    if p and kind in p.get("strike", {}):
        over["Animator"] = {"clips": [
            {"name": "Moving", "length": 0.8, "loop": True, "animation": "walk|run"},
            {"name": "Fighting", "length": 1.0, "loop": True, "animation": "fight",
             "events": [{"time": 0.02, "op": "Growl"},
                        {"time": p["strike"][kind], "op": "Damage"}]},
            {"name": "Dead", "length": 1.0, "loop": False, "animation": "death",
             "events": [{"time": 0.02, "op": "Die"}]}]}
    return {"": over} if over else None


# The flat ground the levels are laid out on (the terrain's play area), kept clear of its rim by
# more than an animal roams.
ARENA_X, ARENA_Z = (-48, 58), (-38, 88)


def spawn_sets(level, n, sets=3, near=22, far=200, gap=14, x=ARENA_X, z=ARENA_Z, salt=0):
    """`sets` lists of `n` ground points, at least `near` and at most `far` metres from the
    start and `gap` apart; the same every build (seeded by the level)."""
    rng = random.Random(level * 7919 + salt)
    out = []
    for _ in range(sets):
        pts = []
        tries = 0
        while len(pts) < n:
            tries += 1
            p = (round(rng.uniform(*x), 1), 0, round(rng.uniform(*z), 1))
            d = math.hypot(p[0], p[2])
            if near <= d <= far and all(math.hypot(p[0] - q[0], p[2] - q[2]) >= gap
                                         for q in pts):
                pts.append(p)
            if tries > 20000:
                raise ValueError(f"level {level}: no room for {n} points {gap} m apart")
        out.append(pts)
    return out


def varied(children, sets):
    """The SpawnSets component placing `children` at one of `sets` (lists of positions)."""
    assert all(len(s) == len(children) for s in sets)
    return C("SpawnSets", positions=[list(p) for s in sets for p in s])


def packed(level, n, packs, salt=0, near=22, far=200, x=ARENA_X, z=ARENA_Z, **_):
    """`packs` spawn sets where the `n` animals stand together, 4 m apart about one place."""
    rng = random.Random(level * 104729 + salt)
    out = []
    for _ in range(packs):
        while True:
            c = (rng.uniform(x[0] + 6, x[1] - 6), rng.uniform(z[0] + 6, z[1] - 6))
            if near <= math.hypot(*c) <= far:
                break
        ring = [(0, 0)] + [(4 * math.cos(a), 4 * math.sin(a))
                           for a in [i * 2 * math.pi / max(1, n - 1) for i in range(n - 1)]]
        out.append([(round(c[0] + dx * (1 + i // 7), 1), 0, round(c[1] + dz * (1 + i // 7), 1))
                    for i, (dx, dz) in enumerate(ring)])
    return out


def hunt(name, kinds, level, active=None, comps=None, roam=8, tune=None, sets=3, packs=0,
         hares=0, **where):
    """A target group of animals, one holder per entry of `kinds` (holder name, prefab kind),
    spread over the arena with `sets` spawn sets, and `packs` more where they stand together;
    `hares` rabbits more, far off (time a try spends, no blows)."""
    sets = (spawn_sets(level, len(kinds), sets=sets, **where) +
            packed(level, len(kinds), packs, **where))
    if hares:
        # Rabbits far over the whole play area, drawn apart so the others keep their places.
        far_off = spawn_sets(level, hares, sets=len(sets), near=40, gap=14,
                             salt=where.get("salt", 0) + 77)
        sets = [a + b for a, b in zip(sets, far_off)]
        kinds = list(kinds) + named("rabbit", hares, label="Hare")
    children = [holder(n, k, sets[0][i], roam=roam, tune=tune)
                for i, (n, k) in enumerate(kinds)]
    return group(name, children, active=active, comps=(comps or []) + [varied(children, sets)])


def with_rabbits(targets, level, count, salt=9, **where):
    """Adds `count` rabbits to a target group from points of their own, so the animals already
    there keep their places in every set."""
    n = len(targets["children"])
    spawn = next(c for c in targets["components"] if c["type"] == "SpawnSets")
    old = [spawn["positions"][i:i + n] for i in range(0, len(spawn["positions"]), n)]
    extra = spawn_sets(level, count, sets=len(old), salt=salt, **where)
    targets["children"] += [holder(f"Hare{i + 1}", "rabbit", extra[0][i]) for i in range(count)]
    spawn["positions"] = [p for o, e in zip(old, extra) for p in o + [list(q) for q in e]]
    return targets


def named(kind, count, start=1, label=None):
    label = label or kind.capitalize()
    return [(f"{label}{i}", kind) for i in range(start, start + count)]


KINDS = (("foxes", "fox"), ("pigs", "pig"), ("deer", "deer"), ("ibex", "ibex"), ("bears", "bear"),
         ("rabbits", "rabbit"))


def animals_of(counts):
    """Holder names and kinds for a level's counts of each kind, in one fixed order."""
    return [a for key, kind in KINDS for a in named(kind, counts.get(key, 0))]


# Level dressing drawn as the renderer's own pieces, by the start of the object's name (the first
# match wins, so "DenPath" is a trail, not a den), with the scale each is drawn at (0: from the
# object's height). Every piece of level dressing has one: a plain box reads as a placeholder.
DECOR_PROPS = [("SharedMeal", "carcass", 1.4), ("Meal", "carcass", 1.6), ("Bush", "bush", 1.6),
               ("Brush", "bush", 2.4), ("DenPath", "trail", 1.0), ("Den", "den", 1.8),
               ("Hollow", "den", 1.6), ("StartRock", "rock", 0.7), ("Rock", None, 0),
               ("Crag", "rock", 3.0), ("Tree", "tree", 1.5), ("Reeds", "reeds", 1.2),
               ("Stones", "rock", 0.45), ("Stone", "shrine", 1.2), ("TrailStones", "trail", 1.0),
               ("HerbMeadow", "meadow", 1.0), ("Tracks", "tracks", 1.0), ("Dust", "dust", 0)]


def decor(name, pos, colour=(0.4, 0.35, 0.25), shape="box", size=(3, 1, 3), active=None,
          children=None):
    for start, prop, scale in DECOR_PROPS:
        if name.startswith(start):
            prop, scale = prop or "rock", scale or size[1] * 0.9
            return obj(name, [visual("prop_" + prop, colour, (scale, scale, scale))], children,
                       pos=pos, active=active)
    return obj(name, [visual(shape, colour, size)], children, pos=pos, active=active)


def intro(n):
    # What stands in the level before play: the spot the cheetah starts from.
    return obj("Intro", children=[decor("StartRock", (2, 0, -2), (0.5, 0.45, 0.4), "box",
                                        (1.5, 1, 1.5))])


def goal(name, pos, active=False):
    return prefab("goal", name, pos=pos, active=active)


def coins(positions, prefix="Coin"):
    return [prefab("coin", f"{prefix}{i + 1}", pos=p) for i, p in enumerate(positions)]


def marker():
    return C("MinimapMarker", enabled=False, icon="goal", color=[0.2, 0.8, 1])


def group(name, children, active=None, comps=None):
    return obj(name, comps, children, active=active)


def placed(level, children, sets_at):
    """A level root's SpawnSets: child i of the root goes to sets_at[s][i] in set s."""
    return C("SpawnSets", positions=[list(p) for s in sets_at for p in s])


def level(n, children, comps=None):
    return obj(f"Level{n}", comps, children=children, active=False)


# The single-goal levels: where the goal lies (three places, one drawn a try), the animals that
# hold the ground between it and the start (their spawn sets drawn with `salt`), the start pose.
# Level 11: the cub walks `walk` metres (+x, a metre a second) to the cliff.
L11 = dict(
    cubs=[(-52, 0, 88), (-50, 0, 84), (-52, 0, 80)],
    walk=112,
    foxes=4,
    pigs=1,
    rabbits=6,
    guard_area={'near': 0, 'far': 200, 'x': (-40, 56), 'z': (-38, 0), 'gap': 12},
    start=((50, 0, -30), (0, -100, 0)),
    salt=9)


# Level 13: the meadow, and its trail (two waypoints, a rabbit).
L13 = dict(
    meadows=[(56, 0, 86), (52, 0, 88), (58, 0, 80)],
    foxes=3,
    pigs=2,
    rabbits=4,
    trail=[(-20, 0, 10), (20, 0, 45), (0, 0, 30)],
    guard_area={'near': 0, 'far': 200, 'x': (-48, 50), 'z': (-38, 0), 'gap': 12},
    start=((-50, 0, -30), (0, 100, 0)),
    salt=6,
    bears=1)


# Level 18: the waterhole.
L18 = dict(
    waters=[(-46, 0, -36), (-40, 0, -38), (-48, 0, -30)],
    foxes=8,
    pigs=5,
    bears=0,
    rabbits=3,
    guard_area={'near': 0, 'far': 200, 'x': (-40, 56), 'z': (50, 88), 'gap': 12},
    start=((55, 0, 90), (0, -160, 0)),
    salt=7,
    strike={'fox': 0.7, 'pig': 0.7})


# The hunts: how many of each kind, the salt their spawn sets are drawn with, and when in the
# fight clip their blow lands (`strike`, by kind: later than the prefab's 0.5 s, so a cheetah
# that springs away in time is missed more often and more of them can fight; how many blows a
# try takes then varies more from try to try). Bosses add `packs` spawn sets where the animals
# stand together beside `sets` where they are spread.
L12 = dict(
    boars=9,
    hares=3,
    salt=2,
    strike={'pig': 0.65})

L14 = dict(
    foxes=7,
    pigs=4,
    rabbits=3,
    salt=0,
    strike={'fox': 0.7, 'pig': 0.7})

# Level 16: animals beside the five pigs (the third comes out once the cub crossed the ford).
L16 = dict(
    foxes=3,
    pigs=2,
    rabbits=2,
    salt=3,
    strike={'fox': 0.7, 'pig': 0.7})

L17 = dict(
    bears=3,
    foxes=5,
    hares=3,
    salt=2,
    strike={'bear': 0.65, 'fox': 0.65},
    sets=2,
    packs=3)

L19 = dict(
    foxes=4,
    deer=2,
    pigs=3,
    bears=1,
    rabbits=2,
    hares=3,
    salt=4,
    strike={'fox': 0.7, 'deer': 0.7, 'pig': 0.7})

L20 = dict(
    bears=3,
    foxes=4,
    hares=3,
    salt=6,
    strike={'bear': 0.65, 'fox': 0.65},
    sets=2,
    packs=3)


def build_levels():
    L = {}
    R = {}  # components on a level's root
    L[1] = [intro(1),
            hunt("Targets", named("rabbit", 11), 1, near=30, far=120, gap=18, roam=8, x=(-50, 60), z=(-40, 90)),
            group("Meadow", [decor("Bush1", (-10, 0, 12), (0.2, 0.5, 0.2), "sphere", (2, 2, 2)),
                             decor("Bush2", (10, 0, 16), (0.2, 0.5, 0.2), "sphere", (2, 2, 2))])]
    L[2] = [intro(2),
            hunt("Targets", named("rabbit", 11), 2, comps=[marker()], near=30, far=120, gap=18,
                 roam=9, x=(-50, 60), z=(-40, 90)),
            group("Feast", [decor("SharedMeal", (0, 0, -6), (0.6, 0.2, 0.2), "box", (1.5, 0.4, 1.5))],
                  active=False)]
    # The cub cries from one of three far hollows; found, it follows the cheetah home at its own
    # small pace, and the den takes it in (and ends the level) once it walks in behind her. The
    # rabbits and foxes are there to be met on the way.
    cub_marker = marker()
    cub_marker["at"] = ["Cub"]
    L[3] = [intro(3),
            hunt("Prey", named("rabbit", 2) + named("fox", 2), 3, near=25, far=70),
            group("LostCub", [decor("Hollow", (0, 0, 4), (0.35, 0.3, 0.2), "cylinder", (4, 0.5, 4)),
                              obj("Cub", [model("cheetah", CUB_SCALE),
                                          C("Collider", size=[1, 1, 1]),
                                          C("FollowScript", Target="/CheetahRig/Player")],
                                  pos=(0, 0, 0), tag="Animal", active=False)],
                  comps=[cub_marker]),
            group("HomeDen", [
                obj("DenSensor", [C("Collider", size=[14, 2, 14]),
                                  C("Colliderlevel16", checkpoint2="/Levels/Level3/HomeDen/FoundCub",
                                    sound="/Sounds/Pick")]),
                goal("FoundCub", (0, 0, 0)),
                decor("DenMouth", (0, 0, -3), (0.35, 0.3, 0.2), "sphere", (4, 2, 4))],
                comps=[C("MinimapMarker", icon="goal", color=[0.2, 0.8, 1])])]
    sets3 = [[(0, 0, 0), (0, 0, 0), p, (4, 0, -34)] for p in
             [(-46, 0, 86), (56, 0, 82), (58, 0, 40)]]
    R[3] = placed(3, L[3], sets3)
    for child, p in zip(L[3], sets3[0]):
        child["position"] = list(p)
    L[4] = [intro(4),
            with_rabbits(hunt("Targets", named("fox", 5) + named("rabbit", 7), 4, active=False,
                              near=30, far=120, gap=18, x=(-50, 60), z=(-40, 90)), 4, 4,
                         near=60, far=130, gap=15, x=(-50, 60), z=(-40, 90)),
            group("Foxholes", [decor("Den1", (-12, 0, 30), (0.4, 0.3, 0.2), "sphere", (3, 1.5, 3))])]
    L[5] = [intro(5),
            hunt("Targets", named("ibex", 4) + named("rabbit", 6), 5, active=False, near=30,
                 far=120, gap=18, roam=10, x=(-50, 60), z=(-40, 90)),
            group("Ridge", [decor("Rock1", (-6, 0, 34), (0.5, 0.5, 0.5), "box", (4, 3, 4)),
                            decor("Rock2", (7, 0, 36), (0.5, 0.5, 0.5), "box", (3, 2, 3))])]
    L[6] = [intro(6),
            with_rabbits(hunt("Targets", named("deer", 9) + named("rabbit", 5), 6, active=False,
                              near=30, far=120, gap=18, roam=10, x=(-50, 60), z=(-40, 90)), 6, 4,
                         near=60, far=130, gap=15, x=(-50, 60), z=(-40, 90)),
            group("Grove", [decor("Tree1", (-14, 0, 32), (0.2, 0.4, 0.15), "cone", (2, 5, 2)),
                            decor("Tree2", (14, 0, 32), (0.2, 0.4, 0.15), "cone", (2, 5, 2))]),
            group("HerdFlees", [decor("Dust", (0, 0, 40), (0.8, 0.7, 0.5), "sphere", (8, 2, 8))],
                  active=False)]
    # The new den lies far off at the end of a trail of marked stones; it only takes the family
    # in once they have walked there behind the cheetah: their arrival opens the den's entrance
    # (the goal).
    def trail_stone(i, z):
        return obj(f"TrailStones{i}", [visual("prop_trail", (0.6, 0.6, 0.55), (1, 1, 1)),
                                       C("MinimapMarker", icon="dot", color=[0.85, 0.85, 0.7])],
                   pos=(0, 0, z))
    den_marker = marker()
    den_marker["at"] = ["DenMouth"]
    L[7] = [intro(7),
            group("DenTrail", [
                obj("DenSensor", [C("Collider", size=[14, 2, 14]),
                                  C("Colliderlevel16", checkpoint2="/Levels/Level7/#1/#2",
                                    sound="/Sounds/Pick")]),
                trail_stone(1, -84),
                goal("Den", (0, 0, -2)),
                decor("DenMouth", (0, 0, 2), (0.35, 0.3, 0.2), "sphere", (4, 2, 4)),
                trail_stone(2, -56), trail_stone(3, -28), trail_stone(4, -110)],
                active=False, comps=[den_marker]),
            group("FamilyAtDen", [obj("Cubs", [model("cheetah", CUB_SCALE)], pos=(0, 0, 2))],
                  active=False)]
    sets7 = [[(0, 0, 0), p, (p[0], 0, p[2])] for p in
             [(-26, 0, 90), (12, 0, 62), (36, 0, 82)]]
    R[7] = placed(7, L[7], sets7)
    for child, p in zip(L[7], sets7[0]):
        child["position"] = list(p)
    # Ten coins far apart over the plain, and the foxes and a bear that prowl among them.
    coin_sets = spawn_sets(8, 10, near=20, far=120, gap=26, x=(-50, 60), z=(-40, 90), salt=1)
    L[8] = [intro(8),
            group("Coins", coins(coin_sets[0]), active=False),
            group("Shrine", [decor("Stone", (16, 0, 10), (0.5, 0.4, 0.6), "box", (2, 2, 2)),
                             prefab("power", "Power", pos=(14, 0, 12), active=False),
                             holder("Rabbit1", "rabbit", (-12, 0, 26)),
                             holder("Rabbit2", "rabbit", (12, 0, 30))] +
                  coins([(-14, 0, 20), (14, 0, 40)], "SpareCoin"), comps=[marker()]),
            hunt("Prowlers", named("fox", 5) + named("bear", 1), 8, near=30, far=120, gap=20,
                 roam=9, x=(-50, 60), z=(-40, 90), salt=4)]
    L[8][1]["components"] = [varied(L[8][1]["children"], coin_sets)]
    # Pigs in the field and two in the den for a target of all of them: the den opens on the
    # third carcass carried, and its two pigs (held in the count by two places in the target
    # group whose pigs never come out) are the last of the hunt, so the carrying is needed.
    field = named("pig", 5)
    den_pigs = [holder(f"DenPig{i}", "pig", (6 * i - 9, 0, 4), roam=4) for i in (1, 2)]
    held = [obj(f"DenPlace{i}", children=[prefab("pig", "pig", active=False),
                                           holder("x", "pig", (0, 0, 0))["children"][1]])
            for i in (1, 2)]
    targets9 = hunt("Targets", field, 9, active=False, near=25, far=120, gap=18, roam=9,
                    x=(-50, 60), z=(-40, 90))
    targets9["children"] += held
    sets9 = [pts + [(0, 0, -30), (0, 0, -30)]
             for pts in spawn_sets(9, 5, near=25, far=120, gap=18, x=(-50, 60), z=(-40, 90))]
    targets9["components"] = [varied(targets9["children"], sets9)]
    L[9] = [intro(9),
            targets9,
            group("Thicket", [decor("Brush", (0, 0, 40), (0.3, 0.4, 0.2), "sphere", (6, 2, 3))]),
            group("FeastAtDen", [decor("Meal", (0, 0, -8), (0.6, 0.2, 0.2), "box", (2, 0.5, 2))],
                  active=False),
            obj("Den", [C("MinimapMarker", icon="goal", color=[0.2, 0.8, 1])],
                [decor("DenMouth", (0, 0, 0), (0.3, 0.25, 0.2), "sphere", (4, 2, 4)),
                 group("DenPigs", [decor("DenPath", (4, 0, 4), (0.6, 0.6, 0.5), "box",
                                         (1, 0.2, 6))] + den_pigs, active=False)],
                pos=(-30, 0, 30), active=False)]
    # The first boss: beyond the gorge the deer graze under two bears' watch.
    L[10] = [intro(10),
             hunt("Targets", named("deer", 5) + named("bear", 2) + named("rabbit", 3), 10,
                  active=False, near=35, far=120, gap=18, roam=9, x=(-50, 60), z=(-40, 90)),
             group("Gorge", [prefab("checkpoint", "Leap", pos=(0, 0, 20), tag="JumpStop"),
                             prefab("plant", "Plant1", pos=(6, 0, 12)),
                             prefab("plant", "Plant2", pos=(-7, 0, 30))])]
    # The cub walks toward the cliff (+x, 1 m a second) from one of three places in the corner
    # farthest from the start; foxes, pigs and rabbits hold the ground crossed first. R/1 holds
    # the cub, the cliff and one holder per guard: more children than animals, so kills never
    # end the level.
    guards11 = (named("fox", L11["foxes"]) + named("pig", L11["pigs"]) +
                named("rabbit", L11["rabbits"]))
    gsets = spawn_sets(11, len(guards11), salt=L11["salt"], **L11["guard_area"])
    cubs = L11["cubs"]
    L[11] = [intro(11),
             group("Cub", [obj("WanderingCub", [model("cheetah", CUB_SCALE),
                                                C("Collider", size=[1.2, 1.2, 1.2]),
                                                C("Scripttigerwater"), marker()],
                               pos=(0, 0, 0), rot=(0, 90, 0), tag="Complete"),
                           obj("Cliff", children=[
                               obj("CliffEdge", [visual("prop_cliff", (0.3, 0.3, 0.35), (1, 1, 1)),
                                                 C("Collider", size=[2, 4, 30]),
                                                 C("newcollider")])])] +
                   [holder(n, k, gsets[0][i], roam=8) for i, (n, k) in enumerate(guards11)],
                   active=False)]
    L[11][1]["components"] = [C("SpawnSets", positions=[
        list(p) for c, g in zip(cubs, gsets)
        for p in [c, (c[0] + L11["walk"], 0, c[2])] + g])]
    coin_sets12 = spawn_sets(12, 10, near=10, far=100, gap=10, salt=2)
    L[12] = [intro(12),
             hunt("Targets", named("pig", L12["boars"], label="Boar"), 12, active=False, near=25,
                  far=100, salt=L12["salt"], tune=L12, hares=L12["hares"]),
             group("Coins", coins(coin_sets12[0]))]
    L[12][2]["components"] = [varied(L[12][2]["children"], coin_sets12)]
    # The herb meadow lies in the corner farthest from the start, a trail of waypoints toward it;
    # foxes, pigs, a bear and rabbits hold the ground crossed first. R/1 holds the meadow, its
    # edge (the goal), the herb and one holder per guard: more children than animals, so kills
    # never end the level.
    g13 = (named("fox", L13["foxes"]) + named("pig", L13["pigs"]) + named("bear", L13["bears"]) +
           named("rabbit", L13["rabbits"]))
    gsets13 = spawn_sets(13, len(g13), salt=L13["salt"], **L13["guard_area"])
    L[13] = [intro(13),
             group("Meadow", [decor("HerbMeadow", (0, 0, 0), (0.3, 0.7, 0.3), "cylinder",
                                    (6, 0.2, 6), children=None),
                              goal("MeadowEdge", (0, 0, 0)),
                              prefab("herb", "Herb", pos=(0, 0, 0))] +
                   [holder(n, k, gsets13[0][i], roam=8) for i, (n, k) in enumerate(g13)]),
             group("Trail", [prefab("checkpoint", "Waypoint", pos=L13["trail"][0], tag="Check"),
                             prefab("checkpoint", "Waypoint2", pos=L13["trail"][1]),
                             holder("Rabbit1", "rabbit", L13["trail"][2])])]
    # R/1/0 carries the meadow's marker
    L[13][1]["children"][0]["components"].append(marker())
    L[13][1]["components"] = [C("SpawnSets", positions=[
        list(p) for m, g in zip(L13["meadows"], gsets13)
        for p in [m, (m[0] - 3, 0, m[2] - 3), (m[0] + 3, 0, m[2] + 2)] + g])]
    L[14] = [intro(14),
             hunt("Targets", animals_of(L14), 14, active=False, comps=[marker()], near=0,
                  far=40, gap=10, x=(-28, 28), z=(-28, 28), salt=L14["salt"], tune=L14),
             group("HerbPatch", [prefab("herb", "HealingHerb", pos=(0, 0, 0), active=False)],
                   comps=[marker()])]
    # The foxes come out around their own ground, which the minimap marks once the herb is
    # picked; the herb grows elsewhere.
    R[14] = placed(14, L[14], [[(0, 0, 0), c, p] for c, p in
                               [((-10, 0, 60), (30, 0, 30)), ((20, 0, 58), (-34, 0, 40)),
                                ((-18, 0, 40), (24, 0, 76))]])
    # Ibex below the crags, and the foxes that guard their grazing.
    L[15] = [intro(15),
             hunt("Targets", named("ibex", 4) + named("fox", 2), 15, active=False, near=30,
                  far=115, roam=10),
             group("Cliffs", [decor("Crag", (0, 0, 42), (0.55, 0.5, 0.45), "box", (10, 4, 3))])]
    # The third pig only comes out of the far bank's reeds once the cub has crossed the ford.
    more16 = animals_of(L16)
    pig_sets = spawn_sets(16, 5 + len(more16), near=40, far=120, x=(-45, 55), z=(40, 88), gap=12,
                          salt=L16["salt"])
    L[16] = [intro(16),
             group("Targets", [holder("Pig1", "pig", pig_sets[0][0], roam=8, tune=L16),
                               holder("Pig2", "pig", pig_sets[0][1], roam=8, tune=L16),
                               obj("Pig3", children=[prefab("pig", "pig", active=False,
                                                            set_=tuned("pig", L16)),
                                                     holder("x", "pig", (0, 0, 0))["children"][1]],
                                   pos=pig_sets[0][2]),
                               holder("Pig4", "pig", pig_sets[0][3], roam=8, tune=L16),
                               holder("Pig5", "pig", pig_sets[0][4], roam=8, tune=L16)] +
                              [holder(n, k, pig_sets[0][5 + i], roam=8, tune=L16)
                               for i, (n, k) in enumerate(more16)], active=False),
             group("Ford", [obj("Cub", [model("cheetah", CUB_SCALE),
                                        C("Collider", size=[1, 1, 1]),
                                        C("FollowScript", Target="/CheetahRig/Player")],
                                pos=(0, 0, -3), tag="Animal"),
                            obj("FordCrossing", [visual("water", (0.2, 0.45, 0.7), (40, 0.1, 3)),
                                                 C("Collider", size=[40, 2, 3]),
                                                 C("Colliderlevel16",
                                                   checkpoint2="/Levels/Level16/#1/#2/#0",
                                                   sound="/Sounds/Pick")],
                                pos=(0, 0, 20)),
                            prefab("checkpoint", "FarBank", pos=(0, 0, 26), active=False)])]
    L[16][1]["components"] = [varied(L[16][1]["children"], pig_sets)]
    # The second boss: three bears and their foxes in their woods, spread out or together.
    L[17] = [intro(17),
             hunt("Targets", animals_of(L17), 17, active=False, near=30, far=110, gap=20,
                  salt=L17["salt"], tune=L17, hares=L17["hares"], sets=L17["sets"],
                  packs=L17["packs"])]
    # The waterhole lies in the corner farthest from the start; foxes and pigs hold the ground
    # crossed first. R/1 holds the waterhole (its "Water" trigger inside), the herd
    # and one holder per guard: more children than animals, so kills never end the level.
    g18 = (named("fox", L18["foxes"]) + named("pig", L18["pigs"]) + named("bear", L18["bears"]) +
           named("rabbit", L18["rabbits"]))
    gsets18 = spawn_sets(18, len(g18), salt=L18["salt"], **L18["guard_area"])
    L[18] = [intro(18),
             group("Targets", [
                 obj("WaterholeHolder", children=[
                     obj("Waterhole", [visual("pool", (0.2, 0.45, 0.7), (6, 0.1, 6)),
                                       C("MinimapMarker", enabled=False, icon="water")],
                         [decor("Reeds", (3, 0, 0), (0.3, 0.5, 0.2), "cone", (0.5, 1.5, 0.5)),
                          decor("Stones", (-3, 0, 0), (0.5, 0.5, 0.5)),
                          decor("Ripples", (0, 0.05, 0), (0.7, 0.8, 1), "cylinder", (5, 0.02, 5),
                                active=False),
                          obj("Water", [C("Collider", size=[5, 2, 5])], tag="Water")],
                         pos=(0, 0, 0)),
                     obj("Points")]),
                 obj("HerdHolder", children=[
                     obj("Herd", [C("MinimapMarker", enabled=False, icon="herd")],
                         [decor("Tracks", (0, 0, 0), (0.5, 0.4, 0.3), "box", (4, 0.05, 1)),
                          decor("Dust", (0, 0, 0), (0.8, 0.7, 0.5), "sphere", (2, 1, 2)),
                          decor("Calm", (0, 2, 0), (1, 1, 1), "sphere", (0.3, 0.3, 0.3),
                                active=False)], pos=(-12, 0, 0)),
                     obj("Drinkers", children=[
                         obj("Sheep1", [model("sheep", 1.1),
                                        C("Collider", size=[1, 1, 1]), C("Scripttigerwater"),
                                        C("Animator", clips=[{"name": "Drink", "length": 2}])],
                             pos=(-12, 0, -1), rot=(0, 90, 0)),
                         obj("Sheep2", [model("sheep", 1.1),
                                        C("Collider", size=[1, 1, 1]), C("Scripttigerwater"),
                                        C("Animator", clips=[{"name": "Drink", "length": 2}])],
                             pos=(-13, 0, 2), rot=(0, 90, 0))])])] +
                 [holder(n, k, gsets18[0][i], roam=8, tune=L18)
                  for i, (n, k) in enumerate(g18)],
                 active=False)]
    L[18][1]["components"] = [C("SpawnSets", positions=[
        list(p) for w, g in zip(L18["waters"], gsets18) for p in [w, w] + g])]
    L[19] = [intro(19),
             hunt("Targets", animals_of(L19), 19, active=False, near=25, far=120, gap=12, roam=9,
                  salt=L19["salt"], tune=L19, hares=L19["hares"])]
    L[20] = [intro(20),
             hunt("Targets", animals_of(L20), 20, active=False, near=30, far=115, gap=18,
                  salt=L20["salt"], tune=L20, hares=L20["hares"], sets=L20["sets"],
                  packs=L20["packs"]),
             group("Shrine", [decor("Stone", (-14, 0, 10), (0.5, 0.4, 0.6), "box", (2, 2, 2)),
                              prefab("power", "Power", pos=(-12, 0, 12), active=False)],
                   comps=[marker()])]
    return [level(n, L[n], [R[n]] if n in R else None) for n in range(1, LEVELS + 1)]


# Start poses: the cheetah faces into the level (+z) from the origin.
START_POSES = [((0, 0, 0), (0, 0, 0)) for _ in range(LEVELS)]
START_POSES[10] = L11["start"]
START_POSES[12] = L13["start"]
START_POSES[17] = L18["start"]
# Level 7 starts at the south edge: the family's walk to the den is the level.
START_POSES[6] = ((0, 0, -40), (0, 0, 0))

OBJECTIVES = [
    "Rabbits graze all over the meadow. Stalk close and pounce on every one.",
    "Your cubs are watching. Hunt the rabbits the minimap shows and bring the family a meal.",
    "A cub has strayed from the den. Follow the marker, find it and lead it home at its pace.",
    "Foxes raid the grassland, and they bite back. Run into one to bite it, then spring away "
    "before it strikes; hunt the foxes and the rabbits they chase.",
    "Ibex graze on the ridge among the rabbits. Bring every one down.",
    "A herd of deer crosses the grove, rabbits at its feet. Hunt every one.",
    "Lead your family along the trail to the new den.",
    "Gather ten coins scattered across the plain, where foxes and a bear prowl. Seek the "
    "glowing power at the shrine.",
    "Wild pigs root in the thicket. Carry three of them home to open the den, then hunt the "
    "two pigs inside.",
    "Leap the gorge and hunt the deer and rabbits beyond it, under two bears' watch. Carry a "
    "healing plant if you find one.",
    "Your cub is wandering toward the cliff! Reach it before it falls.",
    "Boars guard the clearing. Hunt them all, or gather the ten coins they hoard.",
    "Follow the trail past the waypoints to the herb meadow.",
    "Find the healing herb and pick it. Then hunt the foxes and pigs it draws out.",
    "Three ibex graze below the crags. Hunt them all.",
    "Lead your cub across the ford, then hunt the pigs and foxes on the far bank.",
    "Three bears and their foxes roam these woods. Strike and spring away; hunt them all.",
    "The dry season is long. Reach the waterhole and drink.",
    "The great hunt: rabbits, foxes, deer, pigs and a bear. Take them all.",
    "The bear kings and their foxes rule the last valley. Claim the shrine's power and hunt "
    "them all.",
]

STORIES = [
    "Dawn breaks over the wild. You are a young cheetah, and hunger stirs. Learn to stalk, "
    "sprint and strike.",
    "Your first litter tumbles through the grass. They cannot hunt yet; their lives rest on "
    "your speed.",
    "A storm scattered the family in the night. One small voice calls from far away.",
    "Foxes have found the family's hunting grounds. Drive them off before the cubs go hungry.",
    "High on the ridge the air is thin and the footing loose. Only the bold eat here.",
]



# Pieces a marker points the player at (the animals' prefab names are the catalogue's).
MARKED_PREFABS = ("goal", "power", "herb", "plant")


def aim_group_markers(levels):
    """A group stands at its level's origin, so its marker names what it marks: the goals and
    pick-ups among its children, else the animal of each of its holders (the nearest living one
    is shown)."""
    for lv in levels:
        for g in lv.get("children", []):
            m = next((c for c in g.get("components", []) if c["type"] == "MinimapMarker"), None)
            if not m or "at" in m or "position" in g:
                continue
            kids = g.get("children", [])
            things = [k["name"] for k in kids if k.get("prefab") in MARKED_PREFABS]
            animals = [f"#{i}/#0" for i, k in enumerate(kids)
                       if k.get("children") and k["children"][0].get("prefab") in ANIMAL_PREFABS]
            m["at"] = things or animals
    return levels
