"""The twenty level roots, their start poses and texts.

Every level sits at the world origin (only the level being played is active). Child paths of a
root R follow what the level controller and the player's triggers address: R/0 the time before
play, R/1 the target group (its child count is the kill target), R/2 to R/4 further content.
"""
from art.species import CUB_SCALE
from ui import C, obj, prefab, visual, model



def holder(name, kind, pos, rot=(0, 0, 0), active=None):
    """A patrol group: child 0 the animal, child 1 its patrol points."""
    return obj(name, children=[prefab(kind, kind, rot=rot), prefab("patrol_points", "Points")],
               pos=pos, active=active)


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


def level(n, children):
    return obj(f"Level{n}", children=children, active=False)


def build_levels():
    L = {}
    L[1] = [intro(1),
            group("Targets", [holder("Rabbit1", "rabbit", (-6, 0, 22)),
                              holder("Rabbit2", "rabbit", (6, 0, 26))]),
            group("Meadow", [decor("Bush1", (-10, 0, 12), (0.2, 0.5, 0.2), "sphere", (2, 2, 2)),
                             decor("Bush2", (10, 0, 16), (0.2, 0.5, 0.2), "sphere", (2, 2, 2))])]
    L[2] = [intro(2),
            group("Targets", [holder("Rabbit1", "rabbit", (-5, 0, 20)),
                              holder("Rabbit2", "rabbit", (5, 0, 24))], comps=[marker()]),
            group("Feast", [decor("SharedMeal", (0, 0, -6), (0.6, 0.2, 0.2), "box", (1.5, 0.4, 1.5))],
                  active=False)]
    L[3] = [intro(3),
            group("Prey", [holder("Rabbit1", "rabbit", (9, 0, 16)),
                           holder("Fox1", "fox", (-10, 0, 28))]),
            group("LostCub", [decor("Hollow", (0, 0, 42), (0.35, 0.3, 0.2), "cylinder", (4, 0.5, 4)),
                              goal("FoundCub", (0, 0, 38))], comps=[marker()])]
    L[4] = [intro(4),
            group("Targets", [holder("Fox1", "fox", (-8, 0, 22)),
                              holder("Fox2", "fox", (0, 0, 28)),
                              holder("Fox3", "fox", (8, 0, 22))], active=False),
            group("Foxholes", [decor("Den1", (-12, 0, 30), (0.4, 0.3, 0.2), "sphere", (3, 1.5, 3))])]
    L[5] = [intro(5),
            group("Targets", [holder("Ibex1", "ibex", (0, 0, 30), active=False)], active=False),
            group("Ridge", [decor("Rock1", (-6, 0, 34), (0.5, 0.5, 0.5), "box", (4, 3, 4)),
                            decor("Rock2", (7, 0, 36), (0.5, 0.5, 0.5), "box", (3, 2, 3))])]
    L[6] = [intro(6),
            group("Targets", [holder("Deer1", "deer", (-10, 0, 24)),
                              holder("Deer2", "deer", (0, 0, 30)),
                              holder("Deer3", "deer", (10, 0, 24))], active=False),
            group("Grove", [decor("Tree1", (-14, 0, 32), (0.2, 0.4, 0.15), "cone", (2, 5, 2)),
                            decor("Tree2", (14, 0, 32), (0.2, 0.4, 0.15), "cone", (2, 5, 2))]),
            group("HerdFlees", [decor("Dust", (0, 0, 40), (0.8, 0.7, 0.5), "sphere", (8, 2, 8))],
                  active=False)]
    L[7] = [intro(7),
            group("DenTrail", [decor("TrailStones", (0, 0, 22), (0.6, 0.6, 0.55), "box", (1, 0.3, 6)),
                               goal("Den", (0, 0, 45))], active=False, comps=[marker()]),
            group("FamilyAtDen", [obj("Cubs", [model("cheetah", CUB_SCALE)], pos=(0, 0, 47))],
                  active=False)]
    L[8] = [intro(8),
            group("Coins", coins([(0, 0, 8), (3, 0, 14), (-3, 0, 20), (6, 0, 26), (-6, 0, 30),
                                  (0, 0, 36), (10, 0, 34), (-10, 0, 38), (4, 0, 44), (-4, 0, 48)]),
                  active=False),
            group("Shrine", [decor("Stone", (16, 0, 10), (0.5, 0.4, 0.6), "box", (2, 2, 2)),
                             prefab("power", "Power", pos=(14, 0, 12), active=False),
                             holder("Rabbit1", "rabbit", (-12, 0, 26)),
                             holder("Rabbit2", "rabbit", (12, 0, 30))] +
                  coins([(-14, 0, 20), (14, 0, 40)], "SpareCoin"), comps=[marker()])]
    # Four pigs for a target of four: the den opens on the third carcass carried, which the
    # third kill leaves while the fourth pig is still to hunt.
    L[9] = [intro(9),
            group("Targets", [holder("Pig1", "pig", (-8, 0, 22)),
                              holder("Pig2", "pig", (0, 0, 28)),
                              holder("Pig3", "pig", (8, 0, 22)),
                              holder("Pig4", "pig", (0, 0, 44))], active=False),
            group("Thicket", [decor("Brush", (0, 0, 40), (0.3, 0.4, 0.2), "sphere", (6, 2, 3))]),
            group("FeastAtDen", [decor("Meal", (0, 0, -8), (0.6, 0.2, 0.2), "box", (2, 0.5, 2))],
                  active=False),
            group("Den", [decor("DenMouth", (-14, 0, 0), (0.3, 0.25, 0.2), "sphere", (4, 2, 4)),
                          decor("DenPath", (-10, 0, 4), (0.6, 0.6, 0.5), "box", (1, 0.2, 6),
                                active=False)], active=False)]
    L[10] = [intro(10),
             group("Targets", [holder("Deer1", "deer", (-6, 0, 40)),
                               holder("Deer2", "deer", (6, 0, 44))], active=False),
             group("Gorge", [prefab("checkpoint", "Leap", pos=(0, 0, 20), tag="JumpStop"),
                             prefab("plant", "Plant1", pos=(6, 0, 12)),
                             prefab("plant", "Plant2", pos=(-7, 0, 30))])]
    L[11] = [intro(11),
             group("Cub", [obj("WanderingCub", [model("cheetah", CUB_SCALE),
                                                C("Collider", size=[1.2, 1.2, 1.2]),
                                                C("Scripttigerwater"), marker()],
                               pos=(2, 0, 16), rot=(0, 90, 0), tag="Complete")], active=False),
             group("Cliff", [obj("CliffEdge", [visual("prop_cliff", (0.3, 0.3, 0.35), (1, 1, 1)),
                                               C("Collider", size=[2, 4, 30]), C("newcollider")],
                                 pos=(34, 0, 16))])]
    L[12] = [intro(12),
             group("Targets", [holder("Boar1", "pig", (-10, 0, 24)),
                               holder("Boar2", "pig", (0, 0, 30)),
                               holder("Boar3", "pig", (10, 0, 24))], active=False),
             group("Coins", coins([(0, 0, 6), (4, 0, 10), (-4, 0, 14), (8, 0, 18), (-8, 0, 18),
                                   (12, 0, 12), (-12, 0, 12), (0, 0, 40), (6, 0, 38),
                                   (-6, 0, 38)]))]
    L[13] = [intro(13),
             group("Meadow", [decor("HerbMeadow", (0, 0, 52), (0.3, 0.7, 0.3), "cylinder", (6, 0.2, 6),
                                    children=None),
                              goal("MeadowEdge", (0, 0, 50))]),
             group("Trail", [prefab("checkpoint", "Waypoint", pos=(0, 0, 24), tag="Check"),
                             prefab("checkpoint", "Waypoint2", pos=(-4, 0, 38)),
                             prefab("herb", "Herb", pos=(5, 0, 44)),
                             holder("Rabbit1", "rabbit", (12, 0, 30))])]
    # R/1/0 carries the meadow's marker
    L[13][1]["children"][0]["components"].append(marker())
    L[14] = [intro(14),
             group("Targets", [holder("Fox1", "fox", (-6, 0, 35)),
                               holder("Fox2", "fox", (6, 0, 38))], active=False,
                   comps=[marker()]),
             group("HerbPatch", [prefab("herb", "HealingHerb", pos=(10, 0, 15), active=False)],
                   comps=[marker()])]
    L[15] = [intro(15),
             group("Targets", [holder("Ibex1", "ibex", (-8, 0, 24)),
                               holder("Ibex2", "ibex", (0, 0, 30)),
                               holder("Ibex3", "ibex", (8, 0, 24))], active=False),
             group("Cliffs", [decor("Crag", (0, 0, 42), (0.55, 0.5, 0.45), "box", (10, 4, 3))])]
    L[16] = [intro(16),
             group("Targets", [holder("Pig1", "pig", (-6, 0, 40)),
                               holder("Pig2", "pig", (6, 0, 42))], active=False),
             group("Ford", [obj("Cub", [model("cheetah", CUB_SCALE),
                                        C("Collider", size=[1, 1, 1]),
                                        C("FollowScript", Target="/CheetahRig/Player")],
                                pos=(0, 0, -3), tag="Animal"),
                            obj("FordCrossing", [visual("water", (0.2, 0.45, 0.7), (12, 0.1, 3)),
                                                 C("Collider", size=[12, 2, 3]),
                                                 C("Colliderlevel16",
                                                   checkpoint2="/Levels/Level16/#2/#2",
                                                   sound="/Sounds/Pick")],
                                pos=(0, 0, 20)),
                            prefab("checkpoint", "FarBank", pos=(0, 0, 26), active=False)])]
    L[17] = [intro(17),
             group("Targets", [holder("Bear1", "bear", (-6, 0, 26)),
                               holder("Bear2", "bear", (6, 0, 30))], active=False)]
    L[18] = [intro(18),
             group("Targets", [
                 obj("WaterholeHolder", children=[
                     obj("Waterhole", [visual("pool", (0.2, 0.45, 0.7), (6, 0.1, 6)),
                                       C("MinimapMarker", enabled=False, icon="water")],
                         [decor("Reeds", (3, 0, 0), (0.3, 0.5, 0.2), "cone", (0.5, 1.5, 0.5)),
                          decor("Stones", (-3, 0, 0), (0.5, 0.5, 0.5)),
                          decor("Ripples", (0, 0.05, 0), (0.7, 0.8, 1), "cylinder", (5, 0.02, 5),
                                active=False)], pos=(0, 0, 40)),
                     obj("Points")]),
                 obj("HerdHolder", children=[
                     obj("Herd", [C("MinimapMarker", enabled=False, icon="herd")],
                         [decor("Tracks", (0, 0, 0), (0.5, 0.4, 0.3), "box", (4, 0.05, 1)),
                          decor("Dust", (0, 0, 0), (0.8, 0.7, 0.5), "sphere", (2, 1, 2)),
                          decor("Calm", (0, 2, 0), (1, 1, 1), "sphere", (0.3, 0.3, 0.3),
                                active=False)], pos=(-12, 0, 40)),
                     obj("Drinkers", children=[
                         obj("Sheep1", [model("sheep", 1.1),
                                        C("Collider", size=[1, 1, 1]), C("Scripttigerwater"),
                                        C("Animator", clips=[{"name": "Drink", "length": 2}])],
                             pos=(-12, 0, 39), rot=(0, 90, 0)),
                         obj("Sheep2", [model("sheep", 1.1),
                                        C("Collider", size=[1, 1, 1]), C("Scripttigerwater"),
                                        C("Animator", clips=[{"name": "Drink", "length": 2}])],
                             pos=(-13, 0, 42), rot=(0, 90, 0))])])], active=False),
             group("Shore", [obj("Water", [C("Collider", size=[5, 2, 5])], pos=(0, 0, 40),
                                 tag="Water"),
                             # a bear drinks on the far shore; it guards the water it stands by
                             holder("Bear1", "bear", (10, 0, 46))])]
    L[19] = [intro(19),
             group("Targets", [holder("Rabbit1", "rabbit", (-10, 0, 22)),
                               holder("Fox1", "fox", (-4, 0, 28)),
                               holder("Deer1", "deer", (4, 0, 28)),
                               holder("Pig1", "pig", (10, 0, 22))], active=False)]
    L[20] = [intro(20),
             group("Targets", [holder("Bear1", "bear", (-6, 0, 30)),
                               holder("Bear2", "bear", (6, 0, 34))], active=False),
             group("Shrine", [decor("Stone", (-14, 0, 10), (0.5, 0.4, 0.6), "box", (2, 2, 2)),
                              prefab("power", "Power", pos=(-12, 0, 12), active=False)],
                   comps=[marker()])]
    return [level(n, L[n]) for n in range(1, 21)]


# Start poses: the cheetah faces into the level (+z) from the origin.
START_POSES = [((0, 0, 0), (0, 0, 0)) for _ in range(20)]

OBJECTIVES = [
    "Two rabbits graze in the meadow. Stalk close and pounce on both.",
    "Your cubs are watching. Hunt the two rabbits and bring the family a meal.",
    "A cub has strayed from the den. Follow the marker and find it.",
    "Three foxes raid the grassland. Hunt them all.",
    "An ibex stands on the ridge. Bring it down.",
    "A herd of three deer crosses the grove. Hunt every one.",
    "Lead your family along the trail to the new den.",
    "Gather ten coins scattered across the plain. Seek the glowing power at the shrine.",
    "Four wild pigs root in the thicket. Carry three of them home to open the den, then hunt "
    "the last.",
    "Leap the gorge and hunt the two deer beyond it. Carry a healing plant if you find one.",
    "Your cub is wandering toward the cliff! Reach it before it falls.",
    "Three boars guard the clearing. Hunt them all, or gather the ten coins they hoard.",
    "Follow the trail past the waypoints to the herb meadow.",
    "Find the healing herb and pick it. Then hunt the foxes it draws out.",
    "Three ibex graze below the crags. Hunt them all.",
    "Lead your cub across the ford, then hunt the two pigs on the far bank.",
    "Two bears roam these woods. Strike and spring away; hunt them both.",
    "The dry season is long. Reach the waterhole and drink.",
    "The great hunt: a rabbit, a fox, a deer and a pig. Take them all.",
    "The bear kings rule the last valley. Claim the shrine's power and hunt both bears.",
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

