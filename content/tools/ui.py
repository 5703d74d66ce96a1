"""Small builders for scene objects, shared by the scene generators."""


# A banner ad takes a 90-unit strip along the top of the 1920x1080 canvas while it shows;
# nothing the player reads or presses goes there. TOP_Y centres a top-row item of up to 90 units
# just below it.
BANNER = 90
TOP_Y = 540 - BANNER - 10 - 45


def C(type_, **fields):
    d = {"type": type_}
    d.update(fields)
    return d


def _place(o, children=None, pos=None, rot=None, scale=None, tag=None, active=None, layer=None):
    """Sets the keys an object and a prefab instance share, leaving out what is not given."""
    for key, value in (("tag", tag), ("active", active), ("layer", layer), ("scale", scale)):
        if value is not None:
            o[key] = value
    if pos is not None:
        o["position"] = list(pos)
    if rot is not None:
        o["rotation"] = list(rot)
    if children:
        o["children"] = list(children)
    return o


def obj(name, comps=None, children=None, pos=None, rot=None, scale=None, tag=None,
        active=None, layer=None):
    o = {"name": name}
    if comps:
        o["components"] = list(comps)
    return _place(o, children, pos, rot, scale, tag, active, layer)


def prefab(name, inst_name=None, pos=None, rot=None, scale=None, tag=None, active=None,
           set_=None, children=None):
    o = {"prefab": name}
    if inst_name is not None:
        o["name"] = inst_name
    if set_:
        o["set"] = set_
    return _place(o, children, pos, rot, scale, tag, active)


def visual(shape, color, size=(1, 1, 1), material=None):
    v = C("Visual", shape=shape, color=list(color), size=list(size))
    if material:
        v["material"] = material
    return v


def model(name, scale=1.0, material=None):
    """A model from content/models drawn at a uniform scale; the material picks its coat."""
    v = C("Visual", model=name, size=[scale, scale, scale])
    if material:
        v["material"] = material
    return v


# Screens are drawn on the 1920x1080 canvas with positions from its centre. Wider and taller
# screens get a larger canvas: a full-screen rectangle stretches to cover it, and an item given
# an edge ("t", "b", "l", "r" or a corner such as "tl") keeps its distance from that edge of the
# screen, inside the safe area a phone's notch and rounded corners leave.
REF_W, REF_H = 1920, 1080


def rect(x, y, w, h, edge=None, pivot=(0.5, 0.5)):
    if edge is None and (x, y, w, h) == (0, 0, REF_W, REF_H):
        return C("RectTransform", anchor=[0, 0], anchor_max=[1, 1], pivot=list(pivot),
                 anchored_position=[0, 0], size=[0, 0])
    if not edge:
        return C("RectTransform", anchor=[0.5, 0.5], pivot=list(pivot), anchored_position=[x, y],
                 size=[w, h])
    assert set(edge) <= set("tblr"), edge
    ax = 0 if "l" in edge else 1 if "r" in edge else 0.5
    ay = 0 if "b" in edge else 1 if "t" in edge else 0.5
    return C("RectTransform", anchor=[ax, ay], safe_area=True, pivot=list(pivot),
             anchored_position=[x - (ax - 0.5) * REF_W, y - (ay - 0.5) * REF_H], size=[w, h])


def strip(edge, thickness, margin=0, trim=0, shift=0):
    """A rectangle along one whole edge of the screen, `thickness` deep and `margin` in from it,
    `trim` shorter than the edge and moved `shift` along it (towards the top or the right)."""
    lo, hi = {"t": ([0, 1], [1, 1]), "b": ([0, 0], [1, 0]),
              "l": ([0, 0], [0, 1]), "r": ([1, 0], [1, 1])}[edge]
    across = (-1 if edge in "tr" else 1) * (margin + thickness / 2)
    if edge in "tb":
        pos, size = [shift, across], [-trim, thickness]
    else:
        pos, size = [across, shift], [thickness, -trim]
    return C("RectTransform", anchor=lo, anchor_max=hi, pivot=[0.5, 0.5], anchored_position=pos,
             size=size)


def image(color=(1, 1, 1), sprite="panel", raycast=True, fill=None, alpha=None):
    c = C("Image", color=list(color), sprite=sprite, raycast_target=raycast)
    if fill is not None:
        c["fill"] = fill
    if alpha is not None:
        c["alpha"] = alpha
    return c


def text(t, size=36, color=(1, 1, 1)):
    return C("Text", text=t, font_size=size, color=list(color))


def call(target, comp, op, arg=None):
    b = {"target": target, "component": comp, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def switch(target, on):
    return {"target": target, "set_active": on}


def button(*bindings, interactable=True, sound="click"):
    return C("Button", interactable=interactable, on_click=list(bindings), sound=sound)


def ui(name, x, y, w, h, comps=(), children=(), edge=None, active=None, tag=None):
    return obj(name, [rect(x, y, w, h, edge)] + list(comps), list(children) or None,
               active=active, tag=tag)


def btn(name, x, y, w, h, label, *bindings, color=(0.25, 0.45, 0.3), children=(),
        edge=None, active=None, interactable=True, extra=(), sound="click"):
    """A button: a raycast image with its label and the click bindings."""
    return ui(name, x, y, w, h,
              [image(color, "button"), text(label, 32),
               button(*bindings, interactable=interactable, sound=sound)]
              + list(extra),
              children, edge, active)


def label(name, x, y, w, h, t, size=32, color=(1, 1, 1), edge=None, active=None):
    return ui(name, x, y, w, h, [text(t, size, color)], (), edge, active)


def panel(name, children, color=(0.05, 0.08, 0.06), active=False, w=1920, h=1080, x=0, y=0,
          comps=(), sprite="panel"):
    """A full-screen (or sized) panel whose background takes the touches under it ("touch": an
    invisible one that still takes them)."""
    return ui(name, x, y, w, h, [image(color, sprite)] + list(comps), children, active=active)


def lock_overlay(name, w, h, active=True):
    """Drawn over its button at the same size; it takes the touch while it is shown."""
    return ui(name, 0, 0, w, h, [image((0.1, 0.1, 0.1), "lock")], active=active)


def sound(name, clip, length=1.0, loop=False, **more):
    return obj(name, [C("AudioSource", clip=clip, length=length, loop=loop, **more)])


# ---- how the interface is drawn ------------------------------------------------------------
# The painter draws what these fields say and guesses nothing from names: each button carries
# its role, shape and icon, each value label its icon, caption and turn to count up. dress()
# writes them from the tables below into every scene and prefab (a field given at the call site
# stays); `prowl check` refuses an icon the atlas (content/icons) does not have.

# The one action a screen is about (play, buy, upgrade, confirm, claim) is primary; closing and
# cancelling is danger; every other button (a way to another screen) secondary.
PRIMARY_BUTTONS = {"play", "buy", "buypower", "ok", "yes", "confirm", "claim", "collect", "next",
                   "continue", "resume", "select", "unlock", "open", "retry", "restart", "replay",
                   "storystart"}
DANGER_BUTTONS = {"close", "cancel", "no", "quit"}


def button_role(name, caption):
    n, t = name.lower(), caption.lower()
    if n.endswith("btn"):
        n = n[:-3]
    if t == "x" or n in DANGER_BUTTONS:
        return "danger"
    # The menu's way to the upgrades screen ("Upgrades") is not an action; HealthUpgrade is.
    if n in PRIMARY_BUTTONS or n.endswith("upgrade"):
        return "primary"
    return "secondary"


# Buttons drawn with an icon before their caption, or (True) with the icon alone.
BUTTON_ICONS = {
    "SettingsBtn": ("settings", True), "PauseBtn": ("pause", True), "Close": ("close", True),
    "SoundOnBtn": ("sound_on", False), "SoundOffBtn": ("sound_off", False),
    "QuestsBtn": ("quests", False), "GiftBtn": ("gift", False), "VideoBtnShop": ("video", False),
    "VideoBtn": ("video", False), "PlayBtn": ("play", False), "LevelsBtn": ("levels", False),
    "Resume": ("play", False), "Restart": ("restart", False), "Replay": ("restart", False),
    "NextBtn": ("right", False), "Quests": ("quests", False), "SkillsBtn": ("skills", False),
    "UpgradesBtn": ("upgrade", False), "StatsBtn": ("stats", False),
    "AnimalsBtn": ("cheetah", False), "PickBtn": ("marker_plant", False), "Home": ("home", False),
    "Left": ("left", True), "Right": ("right", True),
}
# Kept beside a dialog's card, over the dimmed ground, rather than on it.
FLOATING_BUTTONS = {"Close", "Back", "MoreGame"}

# Labels that show one of the player's values, with the icon before it.
LABEL_ICONS = {
    "Cash": "cash", "CashText": "cash", "Price": "cash", "PowerPrice": "gem",
    "CoinsReward": "cash", "TotalReward": "cash", "Diamonds": "gem", "DiamondText": "gem",
    "HealthText": "health", "HealthStats": "health", "HealthLevel": "health",
    "StaminaText": "stamina", "StaminaReward": "stamina", "ExperienceText": "experience",
    "Experience": "experience", "ExperienceStats": "experience", "PlayerLevel": "star",
    "LevelStats": "star", "AttackStats": "attack", "AttackLevel": "attack", "CP": "attack",
    "DefenceStats": "defence", "DefenceLevel": "defence", "Hunted": "claw",
    "KillsReward": "claw", "TargetCount": "claw", "Amount": "cash",
}
# The stats screen's numbers, with the word that says what each counts.
STAT_CAPTIONS = {"LevelStats": "Level", "ExperienceStats": "Experience", "Hunted": "Hunted",
                 "HealthStats": "Health", "AttackStats": "Attack", "DefenceStats": "Defence"}
# The level-complete rows count up one after the other, in reading order.
REWARD_ORDER = ["CoinsReward", "KillsReward", "StaminaReward", "TotalReward"]


def label_icon(name):
    if name in LABEL_ICONS:
        return LABEL_ICONS[name]
    if name.endswith("GemPrice"):  # the skill shop's prices are in gems
        return "gem"
    if name.endswith("Price"):
        return "cash"
    return ""


def skill_number(name):
    """Skill buttons name their skill by their last digit ("Skill3", "Power3", "Preview3")."""
    for prefix in ("Skill", "Power", "Preview"):
        if name.startswith(prefix) and len(name) == len(prefix) + 1 and name[-1] in "12345":
            return int(name[-1])
    return 0


def _dress_object(o, parent_name):
    name = o.get("name", "")
    comps = o.get("components", [])
    caption = next((c.get("text", "") for c in comps if c["type"] == "Text"), "")
    for c in comps:
        if c["type"] == "Button":
            look = {}
            role = button_role(name, caption)
            if role != "secondary":
                look["role"] = role
            if name in BUTTON_ICONS:
                look["icon"], alone = BUTTON_ICONS[name]
                if alone:
                    look["icon_only"] = True
            if skill_number(name):
                look["shape"] = "round"
                look["icon"] = f"skill{skill_number(name)}"
            if name in FLOATING_BUTTONS:
                look["floats"] = True
            for k, v in look.items():
                c.setdefault(k, v)
        elif c["type"] == "Text":
            look = {}
            if label_icon(name):
                look["icon"] = label_icon(name)
            if name in STAT_CAPTIONS:
                look["caption"] = STAT_CAPTIONS[name]
            if name in REWARD_ORDER:
                look["count_order"] = REWARD_ORDER.index(name) + 1
            if name == "Amount" and parent_name == "Reward":
                look["pop_icon"] = "chest_open"  # the gift's chest springs open above it
            for k, v in look.items():
                c.setdefault(k, v)
    for child in o.get("children", []):
        _dress_object(child, name)


def dress(doc):
    """Writes the drawing fields into a scene ({"objects": [...]}) or a prefab ({"root": ...})."""
    for o in doc.get("objects", []) + ([doc["root"]] if "root" in doc else []):
        _dress_object(o, None)
    return doc
