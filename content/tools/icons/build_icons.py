#!/usr/bin/env python3
"""Draws Prowl's interface icons as SVG and renders them into one PNG atlas.

Every icon is our own drawing on a 128-unit square. The script writes icons.svg (the whole atlas
as vector art, kept for review), renders it with rsvg-convert to content/icons/icons.png, and
writes content/icons/icons.json with each icon's cell. Run it again after changing a drawing:

    python3 content/tools/icons/build_icons.py
"""
import json
import math
import os
import subprocess
import sys

CELL = 128
COLUMNS = 10
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "icons"))

INK = "#1b2733"  # outlines: one dark ink for every icon, so they read as one set
W = 7            # outline width


def path(d, fill, stroke=INK, width=W, extra=""):
    return f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{width}" ' \
           f'stroke-linejoin="round" stroke-linecap="round" {extra}/>'


def circle(cx, cy, r, fill, stroke=INK, width=W):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{stroke}" stroke-width="{width}"/>'


def rect(x, y, w, h, fill, rx=0, stroke=INK, width=W):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" ' \
           f'stroke="{stroke}" stroke-width="{width}" stroke-linejoin="round"/>'


def line(x1, y1, x2, y2, stroke=INK, width=W):
    return f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{stroke}" ' \
           f'stroke-width="{width}" stroke-linecap="round"/>'


def poly(points, fill, stroke=INK, width=W):
    pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return f'<polygon points="{pts}" fill="{fill}" stroke="{stroke}" stroke-width="{width}" ' \
           f'stroke-linejoin="round"/>'


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---- currencies and vitals ------------------------------------------------------------------

def cash():
    return (circle(64, 64, 52, "#f7b731") + circle(64, 64, 38, "#ffd35c", "#c98a12", 5) +
            path("M78 48 C74 40 52 40 52 52 C52 64 78 60 78 74 C78 88 54 88 50 80",
                 "none", "#9a6508", 9) + line(64, 34, 64, 94, "#9a6508", 7))


def gem():
    return (poly([(28, 48), (44, 24), (84, 24), (100, 48), (64, 108)], "#41d3f5") +
            poly([(28, 48), (100, 48), (64, 108)], "#1fa6d6", INK, 0) +
            path("M28 48 L100 48 M44 24 L56 48 L64 108 M84 24 L72 48 L64 108", "none", INK, 4) +
            poly([(28, 48), (44, 24), (84, 24), (100, 48), (64, 108)], "none"))


def health():
    return path("M64 108 C20 78 14 56 20 40 C28 20 54 20 64 40 C74 20 100 20 108 40 "
                "C114 56 108 78 64 108 Z", "#ef4b4b") + \
        path("M34 44 C38 34 48 32 54 38", "none", "#ffb3b3", 7)


def stamina():
    return poly([(72, 10), (28, 72), (60, 72), (50, 118), (100, 50), (66, 50), (80, 10)],
                "#ffd23c")


def experience():
    return (circle(64, 64, 50, "#6c7cf0") +
            path("M40 70 L64 46 L88 70", "none", "#ffffff", 11) +
            path("M40 92 L64 68 L88 92", "none", "#c9cffc", 11))


def attack():
    # Two fangs.
    return (path("M18 30 Q64 46 110 30 L110 40 Q64 58 18 40 Z", "#c24a3a") +
            path("M38 44 L48 104 L60 50 Z", "#ffffff") +
            path("M68 50 L80 104 L90 44 Z", "#ffffff"))


def defence():
    return (path("M64 12 L106 28 C106 70 92 98 64 116 C36 98 22 70 22 28 Z", "#4f83c9") +
            path("M64 28 L92 38 C92 68 82 88 64 100 Z", "#79a8e6", INK, 0))


def claw():
    return "".join(path(f"M{x} 18 Q{x + 22} 64 {x - 4} 112", "none", "#e8533f", 12)
                   for x in (30, 58, 86)) + \
        "".join(path(f"M{x} 18 Q{x + 22} 64 {x - 4} 112", "none", INK, 3) for x in (30, 58, 86))


# ---- skills -----------------------------------------------------------------------------------

def skill1():  # sprint
    return (path("M56 24 L100 64 L56 104 Z", "#ffb43a") + line(14, 44, 44, 44, "#ffffff", 9) +
            line(8, 64, 40, 64, "#ffffff", 9) + line(14, 84, 44, 84, "#ffffff", 9))


def skill2():  # roar
    return (circle(40, 64, 22, "#ff7b54") +
            path("M70 38 Q86 64 70 90", "none", "#ffd9c9", 9) +
            path("M86 26 Q108 64 86 102", "none", "#ffd9c9", 9))


def skill3():  # pounce
    return (path("M16 100 Q52 8 104 60", "none", "#8fe36a", 12) +
            poly([(92, 40), (114, 66), (86, 74)], "#8fe36a"))


def skill4():  # stalk: an eye half closed
    return (path("M12 64 Q64 16 116 64 Q64 112 12 64 Z", "#f3f0d8") + circle(64, 64, 20, "#3cb878") +
            circle(64, 64, 8, INK, INK, 0) + path("M12 64 Q64 16 116 64", "none", INK, W))


def skill5():  # second wind: a leaf with a cross
    return (path("M20 108 C20 48 56 20 108 20 C108 76 80 108 20 108 Z", "#46c27a") +
            line(40, 88, 92, 36, "#2a7d4c", 7) + rect(72, 68, 36, 36, "#ffffff", 8) +
            line(90, 76, 90, 96, "#ef4b4b", 8) + line(80, 86, 100, 86, "#ef4b4b", 8))


# ---- controls -------------------------------------------------------------------------------

def lock():
    return (path("M40 58 L40 40 C40 14 88 14 88 40 L88 58", "none", "#c8d0d8", 12) +
            path("M40 58 L40 40 C40 14 88 14 88 40 L88 58", "none", INK, 3) +
            rect(26, 56, 76, 58, "#f5b82e", 12) + circle(64, 80, 8, INK, INK, 0) +
            line(64, 84, 64, 98, INK, 8))


def gift():
    return (rect(18, 54, 92, 58, "#e8533f", 8) + rect(12, 38, 104, 22, "#ff7a5c", 6) +
            rect(56, 38, 16, 74, "#ffd35c", 0) +
            path("M64 38 C50 14 30 22 40 36 Z M64 38 C78 14 98 22 88 36 Z", "#ffd35c"))


def quests():
    return (rect(22, 14, 84, 100, "#f3e5c0", 10) +
            "".join(line(52, y, 90, y, "#8a7750", 7) for y in (40, 64, 88)) +
            "".join(path(f"M32 {y} L37 {y + 5} L45 {y - 5}", "none", "#2f9e5b", 6)
                    for y in (40, 64, 88)))


def settings():
    teeth = []
    for i in range(8):
        a = math.radians(i * 45)
        teeth.append(f'<rect x="56" y="6" width="16" height="26" rx="4" fill="#b8c4cf" '
                     f'stroke="{INK}" stroke-width="5" transform="rotate({i * 45} 64 64)"/>')
    return "".join(teeth) + circle(64, 64, 38, "#b8c4cf") + circle(64, 64, 15, "#5b6a78")


def speaker():
    return path("M16 48 L40 48 L68 22 L68 106 L40 80 L16 80 Z", "#f3f0e6")


def sound_on():
    return (speaker() + path("M82 44 Q94 64 82 84", "none", "#f3f0e6", 8) +
            path("M96 30 Q116 64 96 98", "none", "#f3f0e6", 8))


def sound_off():
    return speaker() + line(84, 46, 112, 82, "#ef4b4b", 10) + line(112, 46, 84, 82, "#ef4b4b", 10)


def pause():
    return rect(28, 20, 26, 88, "#ffffff", 6) + rect(74, 20, 26, 88, "#ffffff", 6)


def play():
    return path("M40 20 L104 64 L40 108 Z", "#ffffff")


def close():
    return line(34, 34, 94, 94, "#ffffff", 18) + line(94, 34, 34, 94, "#ffffff", 18)


def left():
    return path("M82 22 L40 64 L82 106", "none", "#ffffff", 18)


def right():
    return path("M46 22 L88 64 L46 106", "none", "#ffffff", 18)


def restart():
    return (path("M96 64 A32 32 0 1 1 82 37", "none", "#ffffff", 14) +
            poly([(70, 18), (100, 30), (80, 54)], "#ffffff", "#ffffff", 4))


def home():
    return (path("M14 64 L64 18 L114 64", "none", "#ffffff", 12) +
            rect(32, 60, 64, 52, "#ffffff", 4) + rect(56, 80, 16, 32, "#6b4a2b", 2))


def levels():
    return (path("M64 118 C40 84 26 66 26 48 C26 26 44 10 64 10 C84 10 102 26 102 48 "
                 "C102 66 88 84 64 118 Z", "#ef4b4b") + circle(64, 48, 16, "#ffffff"))


def skills():
    return poly(star_points(64, 66, 54, 24), "#ffd23c") + circle(64, 66, 10, "#ff9f1c", INK, 0)


def upgrade():
    return (poly([(64, 12), (112, 62), (84, 62), (84, 114), (44, 114), (44, 62), (16, 62)],
                 "#46c27a"))


def stats():
    return (rect(16, 70, 24, 42, "#41d3f5", 4) + rect(52, 44, 24, 68, "#ffd23c", 4) +
            rect(88, 20, 24, 92, "#ef4b4b", 4))


def video():
    return (rect(10, 28, 108, 72, "#3a4656", 12) + path("M52 46 L84 64 L52 82 Z", "#ffd23c"))


def star():
    return poly(star_points(64, 68, 56, 24), "#ffd23c")


def star_empty():
    return poly(star_points(64, 68, 56, 24), "#3a4656")


def question():
    return (circle(64, 64, 52, "#8a96a3") +
            path("M46 48 C46 24 84 24 84 46 C84 62 64 62 64 78", "none", "#ffffff", 12) +
            circle(64, 98, 7, "#ffffff", "#ffffff", 0))


def tick():
    return circle(64, 64, 52, "#2fbf71") + path("M38 66 L56 84 L92 46", "none", "#ffffff", 14)


def hourglass():
    return (rect(26, 10, 76, 14, "#b07a46", 4) + rect(26, 104, 76, 14, "#b07a46", 4) +
            path("M36 24 L92 24 C92 52 66 56 66 64 C66 72 92 76 92 104 L36 104 C36 76 62 72 62 64 "
                 "C62 56 36 52 36 24 Z", "#dff3ff") +
            path("M46 96 L82 96 C78 84 68 80 64 78 C60 80 50 84 46 96 Z", "#ffd35c", INK, 0))


def hand():
    return (rect(40, 56, 54, 62, "#ffd9b3", 22) + rect(52, 8, 20, 70, "#ffd9b3", 10) +
            path("M72 60 L72 74 M84 62 L84 76", "none", INK, 4))


def chest_body(lid):
    return rect(14, 60, 100, 52, "#a8642a", 8) + lid + rect(56, 58, 16, 22, "#ffd35c", 4)


def chest():
    return chest_body(path("M14 62 L14 44 C14 24 114 24 114 44 L114 62 Z", "#c57a35")) + \
        line(14, 62, 114, 62)


def chest_open():
    glow = '<ellipse cx="64" cy="56" rx="46" ry="16" fill="#fff2a8"/>'
    lid = path("M20 40 L28 14 C50 4 100 14 112 30 L104 48 Z", "#c57a35")
    return glow + chest_body("") + lid + circle(48, 54, 8, "#ffd35c") + circle(74, 50, 8, "#ffd35c")


# ---- environments (painted thumbnails) ---------------------------------------------------------

def env1():  # snow
    return ('<rect width="128" height="128" rx="14" fill="#bfe3ff"/>' +
            path("M0 88 L34 44 L60 76 L86 36 L128 88 L128 128 L0 128 Z", "#f4f9ff", "#9cb8cf", 4) +
            path("M26 54 L34 44 L42 54 M78 46 L86 36 L94 46", "none", "#ffffff", 4) +
            circle(104, 22, 10, "#ffffff", "#ffffff", 0))


def env2():  # desert
    return ('<rect width="128" height="128" rx="14" fill="#ffcf7a"/>' + circle(92, 38, 18, "#fff1b8", "#fff1b8", 0) +
            path("M0 90 Q40 64 80 88 T128 84 L128 128 L0 128 Z", "#e3a04a", "#c27f2e", 4) +
            path("M0 108 Q50 88 128 106 L128 128 L0 128 Z", "#cf8a36", "#b06f24", 4))


def env3():  # forest
    trees = "".join(poly([(x, y), (x - 18, y + 40), (x + 18, y + 40)], c, "#1d4a2c", 4)
                    for x, y, c in ((26, 40, "#2f8a4c"), (62, 28, "#3aa35b"), (98, 42, "#2f8a4c")))
    return ('<rect width="128" height="128" rx="14" fill="#9fdcb4"/>' +
            '<rect y="86" width="128" height="42" rx="0" fill="#3d7a3f"/>' + trees)


# ---- flags: simple designs of our own ----------------------------------------------------------

def flag(body):
    return (f'<clipPath id="c"><rect x="8" y="22" width="112" height="84" rx="8"/></clipPath>'
            f'<g clip-path="url(#c)">{body}</g>' + rect(8, 22, 112, 84, "none", 8, INK, 6))


def bands(colors, vertical=False):
    n = len(colors)
    out = ""
    for i, c in enumerate(colors):
        if vertical:
            out += f'<rect x="{8 + 112 * i / n:.1f}" y="22" width="{112 / n + 0.5:.1f}" height="84" fill="{c}"/>'
        else:
            out += f'<rect x="8" y="{22 + 84 * i / n:.1f}" width="112" height="{84 / n + 0.5:.1f}" fill="{c}"/>'
    return out


FLAGS = [
    '<rect x="8" y="22" width="112" height="84" fill="#d63a32"/>' +
    poly([(8, 92), (8, 106), (26, 106), (120, 36), (120, 22), (102, 22)], "#f4f1e8", "none", 0),
    '<rect x="8" y="22" width="112" height="84" fill="#2459c7"/>' +
    circle(38, 50, 14, "#ffd23c", "none", 0),
    '<rect x="8" y="22" width="112" height="84" fill="#1f9a4a"/>' +
    path("M8 22 L56 64 L8 106", "none", "#f4f1e8", 12) + circle(88, 64, 12, "#f29b1f", "none", 0),
    bands(["#ffd23c", "#1b2733"]) + circle(64, 64, 16, "#d63a32", "none", 0),
    '<rect x="8" y="22" width="112" height="84" fill="#f29b1f"/>' +
    poly(star_points(64, 64, 26, 11), "#ffffff", "none", 0),
    '<rect x="8" y="22" width="112" height="84" fill="#7b2fa8"/>' +
    '<rect x="8" y="56" width="112" height="16" fill="#ffffff"/><rect x="56" y="22" width="16" height="84" fill="#ffffff"/>',
    '<rect x="8" y="22" width="112" height="84" fill="#2a9fd6"/>' +
    poly([(8, 22), (60, 64), (8, 106)], "#f4f1e8", "none", 0),
    '<rect x="8" y="22" width="112" height="84" fill="#1f9a4a"/>' +
    poly([(8, 106), (120, 22), (120, 106)], "#1b2733", "none", 0),
    '<rect x="8" y="22" width="56" height="42" fill="#d63a32"/><rect x="64" y="22" width="56" height="42" fill="#ffd23c"/>'
    '<rect x="8" y="64" width="56" height="42" fill="#ffd23c"/><rect x="64" y="64" width="56" height="42" fill="#d63a32"/>',
    '<rect x="8" y="22" width="112" height="84" fill="#f4f1e8"/>' +
    poly([(30, 96), (64, 36), (98, 96)], "#d63a32", "none", 0),
    '<rect x="8" y="22" width="112" height="84" fill="#1b2733"/>' +
    path("M8 90 L40 50 L64 78 L88 44 L120 90", "none", "#ffd23c", 8),
    bands(["#f29b1f", "#7b2fa8"], vertical=False) +
    poly(star_points(34, 44, 12, 5), "#ffffff", "none", 0),
]


# ---- heads: the minimap and the kill counter ---------------------------------------------------

def face(fur, ears, extra="", eye="#1b2733", muzzle=None):
    m = muzzle or fur
    return (ears + circle(64, 68, 40, fur) + extra +
            '<ellipse cx="64" cy="86" rx="20" ry="14" fill="' + m + f'" stroke="{INK}" stroke-width="4"/>' +
            circle(48, 62, 6, eye, eye, 0) + circle(80, 62, 6, eye, eye, 0) +
            circle(64, 80, 5, INK, INK, 0))


def pointy_ears(color):
    return poly([(30, 46), (36, 10), (58, 36)], color) + poly([(98, 46), (92, 10), (70, 36)], color)


def round_ears(color):
    return circle(32, 34, 16, color) + circle(96, 34, 16, color)


HEADS = {
    "cheetah": face("#f2b84b", round_ears("#f2b84b"),
                    "".join(circle(x, y, 4, "#5a3a1a", "#5a3a1a", 0)
                            for x, y in ((46, 42), (60, 36), (76, 40), (88, 50), (38, 56), (92, 72))) +
                    path("M48 68 L52 96 M80 68 L76 96", "none", "#5a3a1a", 4), muzzle="#fff1d6"),
    "rabbit": (rect(36, 2, 18, 54, "#e9e3dc", 9) + rect(74, 2, 18, 54, "#e9e3dc", 9) +
               face("#e9e3dc", "", muzzle="#ffffff")),
    "fox": face("#e8742c", pointy_ears("#e8742c"), muzzle="#ffffff"),
    "deer": (path("M40 36 L28 6 M34 20 L18 16 M88 36 L100 6 M94 20 L110 16", "none", "#8a5a2b", 7) +
             face("#b07a46", "", muzzle="#e8d2b5")),
    "ibex": (path("M48 34 C30 6 6 16 14 40 M80 34 C98 6 122 16 114 40", "none", "#6b5a48", 10) +
             face("#a99172", "", muzzle="#d9c8b0")),
    "bear": face("#7a5230", round_ears("#7a5230"), muzzle="#c49a6c"),
    "pig": face("#f3a5b5", pointy_ears("#f3a5b5"), muzzle="#e07f95"),
    "sheep": (circle(36, 40, 16, "#f4f1e8") + circle(64, 30, 18, "#f4f1e8") + circle(92, 40, 16, "#f4f1e8") +
              face("#3b3b3b", "", muzzle="#5a5a5a", eye="#f4f1e8")),
    "moose": (path("M44 34 L20 10 L14 30 M28 20 L36 8 M84 34 L108 10 L114 30 M100 20 L92 8",
                   "none", "#c9b18a", 8) + face("#6b4a2b", "", muzzle="#8c6a48")),
    "scorpio": (path("M64 96 C64 124 110 120 104 84 C100 66 88 70 90 60", "none", "#c9892f", 10) +
                circle(64, 70, 30, "#c9892f") + circle(30, 40, 12, "#c9892f") +
                circle(98, 40, 12, "#c9892f") + circle(54, 64, 5, INK, INK, 0) +
                circle(74, 64, 5, INK, INK, 0)),
    "ghost": (path("M24 112 L24 56 C24 20 104 20 104 56 L104 112 L90 100 L77 112 L64 100 L51 112 "
                   "L38 100 Z", "#e4ecf5") + circle(50, 62, 8, INK, INK, 0) + circle(78, 62, 8, INK, INK, 0)),
}

# Minimap markers that are no animal.
MARKERS = {
    "goal": poly(star_points(64, 66, 52, 22), "#ffd23c"),
    "water": path("M64 10 C64 10 24 62 24 82 C24 104 42 118 64 118 C86 118 104 104 104 82 "
                  "C104 62 64 10 64 10 Z", "#41b3f5"),
    "plant": (path("M64 118 L64 60", "none", "#2a7d4c", 8) +
              path("M64 70 C30 70 20 40 24 24 C48 24 64 40 64 70 Z", "#46c27a") +
              path("M64 60 C96 60 108 30 104 14 C80 14 64 30 64 60 Z", "#5ad68c")),
    "power": circle(64, 64, 46, "#6c7cf0") + poly([(72, 22), (42, 70), (62, 70), (54, 106), (88, 56), (68, 56)], "#ffd23c"),
    "herd": (circle(44, 60, 26, "#e9e3dc") + circle(84, 70, 26, "#f2b84b")),
    "prey": circle(64, 64, 30, "#ef4b4b"),
}


def paw():
    return (circle(64, 84, 26, "#f2b84b") + circle(32, 52, 12, "#f2b84b") +
            circle(52, 32, 12, "#f2b84b") + circle(76, 32, 12, "#f2b84b") + circle(96, 52, 12, "#f2b84b"))


ICONS = {
    "cash": cash, "gem": gem, "health": health, "stamina": stamina, "experience": experience,
    "attack": attack, "defence": defence, "claw": claw,
    "skill1": skill1, "skill2": skill2, "skill3": skill3, "skill4": skill4, "skill5": skill5,
    "lock": lock, "gift": gift, "quests": quests, "settings": settings,
    "sound_on": sound_on, "sound_off": sound_off, "pause": pause, "play": play, "close": close,
    "left": left, "right": right, "home": home, "restart": restart, "levels": levels, "skills": skills,
    "upgrade": upgrade, "stats": stats, "video": video, "star": star, "star_empty": star_empty,
    "question": question, "tick": tick, "hourglass": hourglass, "hand": hand, "chest": chest,
    "chest_open": chest_open, "env1": env1, "env2": env2, "env3": env3, "paw": paw,
    "cheetah": lambda: HEADS["cheetah"],
}
for i, body in enumerate(FLAGS):
    ICONS[f"flag{i + 1}"] = (lambda b: lambda: flag(b))(body)
for name, drawing in HEADS.items():
    ICONS[f"head_{name}"] = (lambda d: lambda: d)(drawing)
for name, drawing in MARKERS.items():
    ICONS[f"marker_{name}"] = (lambda d: lambda: d)(drawing)


def main():
    names = list(ICONS)
    rows = (len(names) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * CELL, rows * CELL
    cells, parts = {}, []
    for i, name in enumerate(names):
        x, y = (i % COLUMNS) * CELL, (i // COLUMNS) * CELL
        cells[name] = [x, y, CELL, CELL]
        # Each cell has its own clip id so the flags' clip paths do not collide.
        body = ICONS[name]().replace('id="c"', f'id="c{i}"').replace("url(#c)", f"url(#c{i})")
        # A little inset keeps outlines clear of the neighbours when the atlas is filtered.
        parts.append(f'<g transform="translate({x + 4} {y + 4}) scale({(CELL - 8) / 128})">{body}</g>')
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">' + "".join(parts) + "</svg>\n")
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(HERE, "icons.svg"), "w") as f:
        f.write(svg)
    png = os.path.join(OUT, "icons.png")
    try:
        subprocess.run(["rsvg-convert", "-o", png, os.path.join(HERE, "icons.svg")], check=True)
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit(f"build_icons: rsvg-convert failed ({e}); install librsvg2-bin")
    with open(os.path.join(OUT, "icons.json"), "w") as f:
        json.dump({"image": "icons.png", "width": width, "height": height, "icons": cells}, f,
                  indent=1, sort_keys=True)
        f.write("\n")
    print(f"{len(names)} icons, {width}x{height}: {png}")


if __name__ == "__main__":
    main()
