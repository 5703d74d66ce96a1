"""The animals' proportions, colours and gaits: plain Python, read by the Blender build script.

Lengths are metres in the animal's side view: f forward from the hip joint, z up from the ground.
Colours are the RGB the game draws (0..1). Each model carries four colour masks per vertex (dark marks, light fur,
accent such as horn or hoof, and where spots may fall); the game mixes a palette through them
and scatters a coat's spots over the spotted region, so one mesh wears every skin.
"""
import catalogue


def rgb(hexstr):
    h = hexstr.lstrip("#")
    srgb = [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)]
    return [round(c, 4) for c in srgb]


def palette(base, light, accent, dark, spots=None):
    """spots: (cell, radius, stretch) of the spots the game scatters over the spotted region, in
    metres of the model and shares of a cell; stretch draws them out along the body."""
    p = {"base": rgb(base), "light": rgb(light), "accent": rgb(accent), "dark": rgb(dark)}
    if spots:
        p["spots"] = list(spots)
    return p


SPOTS = (0.06, 0.3, 1.0)


# The player's five coats, by the material names the skin selection hands out.
CHEETAH_SKINS = {
    "CheetahGold": palette("#d99a3c", "#f4ead2", "#2a2118", "#1d1510", SPOTS),
    "CheetahSnow": palette("#dcdcd6", "#fbfbf8", "#3a3a40", "#4a4c56", SPOTS),
    "CheetahNight": palette("#363c5c", "#7c84a8", "#101018", "#05050a", SPOTS),
    "CheetahRed": palette("#b8482a", "#f0d2b8", "#2a1510", "#2a0e08", SPOTS),
    # The rare coat: large blotches run together into stripes along the back.
    "CheetahKing": palette("#e0a848", "#f6ecd6", "#2a2118", "#18100a", (0.1, 0.44, 2.4)),
}

# Shared skeleton proportions. Every kind overrides what makes it itself.
BASE = {
    "hip_h": 0.78, "sh_h": 0.8, "L": 0.78, "hip_w": 0.1, "sh_w": 0.1,
    "torso": [(0.0, 0.15, 0.17, 0.13), (0.45, 0.13, 0.15, 0.12), (0.85, 0.17, 0.2, 0.15)],
    "chest_drop": 0.04,
    "neck": (0.05, 0.06, 0.28, 40.0), "neck_r": (0.09, 0.07),
    "head": (0.2, -18.0), "head_r": (0.085, 0.075, 0.08), "snout": (0.55, 0.05, 0.045),
    "ears": ("point", 0.07, 0.045),
    "tail": (0.75, -35.0, 0.035, 0.025, 0.45),
    "hind": (0.38, 0.36, 0.27, 14.0), "hind_r": (0.075, 0.045, 0.03),
    "front": (0.33, 0.33, 0.12, 8.0), "front_r": (0.06, 0.04, 0.03),
    "front_f": 0.03, "hind_f": -0.02, "paw": (0.05, 0.03),
    "extras": [],
    "walk": (1.0, 0.62, 0.55), "run": (0.42, 0.32, 1.2), "bound": 0.25,
    "palette": palette("#c49a6c", "#efe6d8", "#3a3026", "#201812"),
    "marks": [],
    "tris": 1500,
}


def kind(**over):
    d = dict(BASE)
    d.update(over)
    return d


KINDS = {
    "cheetah": kind(
        hip_h=0.8, sh_h=0.82, L=0.74, hip_w=0.085, sh_w=0.09,
        torso=[(0.0, 0.13, 0.15, 0.11), (0.42, 0.105, 0.125, 0.12), (0.82, 0.14, 0.19, 0.15)],
        chest_drop=0.06,
        neck=(0.04, 0.07, 0.26, 32.0), neck_r=(0.075, 0.06),
        head=(0.17, -14.0), head_r=(0.095, 0.088, 0.09), snout=(0.4, 0.048, 0.042),
        ears=("round", 0.045, 0.04),
        tail=(0.78, -40.0, 0.032, 0.024, 0.5),
        hind=(0.36, 0.36, 0.28, 16.0), hind_r=(0.08, 0.046, 0.03),
        front=(0.33, 0.34, 0.12, 6.0), front_r=(0.063, 0.04, 0.03),
        walk=(1.05, 0.62, 0.62), run=(0.4, 0.3, 1.45), bound=0.3,
        palette=CHEETAH_SKINS["CheetahGold"], skins=CHEETAH_SKINS,
        marks=["spots", "tears", "tail_rings", "ears_back"],
        tris=1850),
    "rabbit": kind(
        hip_h=0.2, sh_h=0.17, L=0.2, hip_w=0.05, sh_w=0.035,
        torso=[(0.0, 0.075, 0.08, 0.07), (0.5, 0.06, 0.065, 0.05), (0.9, 0.05, 0.055, 0.045)],
        chest_drop=0.0,
        neck=(0.02, 0.02, 0.05, 45.0), neck_r=(0.04, 0.035),
        head=(0.07, -30.0), head_r=(0.04, 0.04, 0.038), snout=(0.3, 0.024, 0.022),
        ears=("long", 0.12, 0.03),
        tail=(0.05, 30.0, 0.025, 0.02, 0.0),
        hind=(0.1, 0.1, 0.09, 70.0), hind_r=(0.05, 0.025, 0.016),
        front=(0.07, 0.08, 0.03, 10.0), front_r=(0.02, 0.014, 0.012),
        walk=(0.5, 0.45, 0.16), run=(0.32, 0.3, 0.42), bound=0.4,
        palette=palette("#9a8068", "#f2ede4", "#d8a8a0", "#3a2c22"),
        marks=["belly", "tail_white", "ear_tips", "eyes"], tris=900),
    "fox": kind(
        hip_h=0.38, sh_h=0.38, L=0.42, hip_w=0.06, sh_w=0.06,
        torso=[(0.0, 0.08, 0.09, 0.07), (0.5, 0.075, 0.085, 0.07), (0.9, 0.085, 0.1, 0.08)],
        neck=(0.03, 0.03, 0.13, 40.0), neck_r=(0.05, 0.04),
        head=(0.1, -12.0), head_r=(0.05, 0.045, 0.048), snout=(0.75, 0.026, 0.02),
        ears=("point", 0.07, 0.035),
        tail=(0.42, -20.0, 0.055, 0.06, 0.25),
        hind=(0.17, 0.17, 0.13, 16.0), hind_r=(0.045, 0.025, 0.016),
        front=(0.16, 0.16, 0.06, 6.0), front_r=(0.03, 0.02, 0.016),
        walk=(0.7, 0.6, 0.3), run=(0.36, 0.32, 0.75), bound=0.25,
        palette=palette("#c8561c", "#f4eee6", "#2a1a12", "#1e1410"),
        marks=["belly", "muzzle_white", "tail_tip", "socks", "ears_back", "eyes"], tris=1300),
    "deer": kind(
        hip_h=0.92, sh_h=0.9, L=0.78, hip_w=0.09, sh_w=0.09,
        torso=[(0.0, 0.14, 0.17, 0.12), (0.5, 0.14, 0.17, 0.13), (0.88, 0.14, 0.19, 0.14)],
        neck=(0.04, 0.07, 0.42, 62.0), neck_r=(0.08, 0.055),
        head=(0.14, -40.0), head_r=(0.065, 0.06, 0.06), snout=(0.8, 0.038, 0.03),
        ears=("leaf", 0.1, 0.045),
        tail=(0.14, -60.0, 0.035, 0.03, 0.0),
        hind=(0.36, 0.4, 0.36, 10.0), hind_r=(0.08, 0.035, 0.02),
        front=(0.32, 0.38, 0.2, 4.0), front_r=(0.06, 0.028, 0.02),
        walk=(1.1, 0.64, 0.7), run=(0.55, 0.35, 1.6), bound=0.3,
        palette=palette("#8a5a34", "#f0e8dc", "#5a4632", "#1c140e"),
        marks=["belly", "rump_white", "muzzle_dark", "eyes", "hooves"],
        extras=[("antlers", 0.32)], tris=1700),
    "ibex": kind(
        hip_h=0.72, sh_h=0.75, L=0.72, hip_w=0.1, sh_w=0.1,
        torso=[(0.0, 0.14, 0.17, 0.14), (0.5, 0.15, 0.18, 0.15), (0.88, 0.16, 0.2, 0.16)],
        neck=(0.04, 0.06, 0.26, 50.0), neck_r=(0.09, 0.07),
        head=(0.13, -45.0), head_r=(0.065, 0.06, 0.06), snout=(0.7, 0.038, 0.032),
        ears=("leaf", 0.07, 0.03),
        tail=(0.1, -30.0, 0.03, 0.025, 0.0),
        hind=(0.3, 0.3, 0.26, 12.0), hind_r=(0.08, 0.04, 0.025),
        front=(0.28, 0.3, 0.15, 4.0), front_r=(0.065, 0.032, 0.025),
        walk=(1.0, 0.64, 0.55), run=(0.5, 0.35, 1.3), bound=0.3,
        palette=palette("#8a7458", "#e2d8c4", "#6a5a44", "#2a2016"),
        marks=["belly", "beard", "eyes", "hooves", "stripe_legs"],
        extras=[("ibex_horns", 0.5)], tris=1600),
    "sheep": kind(
        hip_h=0.6, sh_h=0.62, L=0.66, hip_w=0.11, sh_w=0.11,
        torso=[(0.0, 0.2, 0.21, 0.19), (0.5, 0.22, 0.23, 0.2), (0.9, 0.2, 0.22, 0.19)],
        neck=(0.06, 0.08, 0.16, 30.0), neck_r=(0.12, 0.07),
        head=(0.16, -45.0), head_r=(0.06, 0.06, 0.06), snout=(0.7, 0.042, 0.04),
        ears=("side", 0.07, 0.03),
        tail=(0.14, -70.0, 0.05, 0.04, 0.0),
        hind=(0.24, 0.24, 0.2, 10.0), hind_r=(0.07, 0.032, 0.022),
        front=(0.23, 0.24, 0.1, 4.0), front_r=(0.06, 0.03, 0.022),
        walk=(0.9, 0.64, 0.45), run=(0.5, 0.4, 0.9), bound=0.2,
        palette=palette("#e8e2d4", "#fffdf6", "#b89a74", "#26201c"),
        marks=["dark_face", "dark_legs", "eyes"], extras=[("curl_horns", 0.09), ("wool", 1.0)],
        tris=1500),
    "moose": kind(
        hip_h=1.3, sh_h=1.45, L=1.15, hip_w=0.14, sh_w=0.15,
        torso=[(0.0, 0.22, 0.26, 0.2), (0.5, 0.24, 0.28, 0.22), (0.85, 0.25, 0.36, 0.26)],
        chest_drop=0.02,
        neck=(0.08, 0.12, 0.38, 28.0), neck_r=(0.14, 0.1),
        head=(0.3, -55.0), head_r=(0.09, 0.09, 0.085), snout=(0.9, 0.075, 0.065),
        ears=("leaf", 0.14, 0.05),
        tail=(0.12, -70.0, 0.04, 0.035, 0.0),
        hind=(0.52, 0.56, 0.5, 8.0), hind_r=(0.11, 0.05, 0.032),
        front=(0.5, 0.58, 0.3, 4.0), front_r=(0.09, 0.045, 0.032),
        walk=(1.35, 0.65, 1.05), run=(0.75, 0.4, 2.2), bound=0.2,
        palette=palette("#4a3222", "#8a7058", "#b8a27c", "#181008"),
        marks=["light_legs", "eyes", "hooves"],
        extras=[("palm_antlers", 0.55), ("hump", 0.12), ("dewlap", 0.12)], tris=1800),
    "bear": kind(
        hip_h=0.72, sh_h=0.85, L=0.95, hip_w=0.16, sh_w=0.17,
        torso=[(0.0, 0.28, 0.3, 0.24), (0.5, 0.3, 0.33, 0.27), (0.85, 0.3, 0.36, 0.28)],
        chest_drop=0.0,
        neck=(0.08, 0.06, 0.22, 15.0), neck_r=(0.19, 0.14),
        head=(0.2, -20.0), head_r=(0.13, 0.12, 0.12), snout=(0.6, 0.065, 0.06),
        ears=("bear", 0.06, 0.05),
        tail=(0.08, -40.0, 0.05, 0.04, 0.0),
        hind=(0.3, 0.3, 0.2, 60.0), hind_r=(0.15, 0.09, 0.07),
        front=(0.36, 0.36, 0.12, 30.0), front_r=(0.13, 0.09, 0.075),
        front_f=0.06, hind_f=0.06, paw=(0.12, 0.07),
        walk=(1.2, 0.66, 0.62), run=(0.6, 0.38, 1.3), bound=0.25,
        palette=palette("#74502f", "#a8845a", "#3a3028", "#140c08"),
        marks=["muzzle_light", "eyes", "claws"], extras=[("hump", 0.1)], tris=1700),
    "boar": kind(
        hip_h=0.5, sh_h=0.58, L=0.62, hip_w=0.1, sh_w=0.11,
        torso=[(0.0, 0.17, 0.19, 0.15), (0.5, 0.18, 0.21, 0.18), (0.85, 0.18, 0.25, 0.2)],
        chest_drop=0.0,
        neck=(0.06, 0.0, 0.12, 5.0), neck_r=(0.17, 0.13),
        head=(0.22, -30.0), head_r=(0.1, 0.1, 0.09), snout=(0.9, 0.05, 0.045),
        ears=("point", 0.07, 0.04),
        tail=(0.2, -75.0, 0.015, 0.012, 0.0),
        hind=(0.2, 0.22, 0.14, 8.0), hind_r=(0.07, 0.035, 0.025),
        front=(0.2, 0.24, 0.09, 4.0), front_r=(0.06, 0.032, 0.025),
        walk=(0.8, 0.64, 0.4), run=(0.42, 0.38, 0.95), bound=0.2,
        palette=palette("#76553c", "#9a7c60", "#efe6d0", "#2a1c12"),
        marks=["mane", "snout_dark", "eyes", "hooves"], extras=[("tusks", 0.08)], tris=1500),
    "scorpion": kind(
        hip_h=0.14, sh_h=0.14, L=0.36, hip_w=0.07, sh_w=0.09,
        torso=[(0.0, 0.07, 0.04, 0.075), (0.5, 0.1, 0.05, 0.08), (0.9, 0.09, 0.045, 0.07)],
        chest_drop=0.0,
        neck=(0.02, 0.0, 0.05, 0.0), neck_r=(0.06, 0.05),
        head=(0.06, -5.0), head_r=(0.05, 0.03, 0.05), snout=(0.2, 0.02, 0.02),
        ears=("none", 0.0, 0.0),
        tail=(0.55, 70.0, 0.035, 0.02, 0.8),
        hind=(0.12, 0.14, 0.06, 40.0), hind_r=(0.018, 0.013, 0.01),
        front=(0.16, 0.16, 0.12, -60.0), front_r=(0.025, 0.03, 0.04),
        front_f=0.16, hind_f=-0.05, paw=(0.02, 0.012),
        walk=(0.5, 0.6, 0.16), run=(0.3, 0.5, 0.3), bound=0.0,
        palette=palette("#4a3220", "#8a6a40", "#d8a040", "#100a06"),
        marks=["segments", "stinger"], extras=[("legs6", 1.0)], tris=1500),
}

# The scale each animal kind is drawn at: the small ones a little larger than life so they still
# read on a phone.
KIND_SCALES = {"Rabbit": 1.6, "Fox": 1.3, "Deer": 1.15, "Ibex": 1.15, "Sheep": 1.1, "Bear": 1.25,
               "Moose": 1.1, "Pig": 1.2, "Scorpio": 1.8}
# The game's animal kinds (content/catalogue.json), the model each wears and its scale; a kind not
# listed above is drawn at its model's own size.
KIND_MODELS = {k["kind"]: (k["model"], KIND_SCALES.get(k["kind"], 1.0)) for k in catalogue.KINDS}
PLAYER_SCALE = 1.25
CUB_SCALE = 0.6
