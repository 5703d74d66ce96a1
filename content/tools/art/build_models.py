"""Builds the animal models in Blender and writes them to content/models/*.glb.

    blender -b --factory-startup --python content/tools/art/build_models.py -- [--only NAME]
        [--out DIR]

Each animal is a stick skeleton dressed in metaballs (tapered balls along the limbs, ellipsoids
for torso and head), meshed, decimated to its triangle budget and rigged with the same skeleton;
each vertex takes its weights from the bones whose balls shape it (at most four). The gaits are
computed here, frame by frame: feet follow a stance and swing path solved with two-bone IK, so a
planted foot stays put on the ground while the body passes over it. Colour masks per vertex let the
game paint any coat over one mesh.
"""
import json
import math
import os
import random
import sys

import bpy
import bmesh
from mathutils import Matrix, Quaternion, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import species  # noqa: E402
import prefabs  # noqa: E402  (the fight clips' lengths and strike moments)

FPS = 24
VIS = 0.575  # a metaball's visible radius as a share of its influence radius at our threshold


def V(x, f, z):
    """Side-view coordinates to Blender's: the animal faces -Y, which glTF turns into +Z."""
    return Vector((x, -f, z))


def lerp(a, b, t):
    return a + (b - a) * t


def smooth(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


# ---- the rest skeleton ------------------------------------------------------------------------

class Bone:
    def __init__(self, name, head, tail, parent, r0, r1):
        self.name, self.head, self.tail, self.parent = name, head, tail, parent
        self.r0, self.r1 = r0, r1


def solve_two(j, target, l1, l2, bend):
    """Knee point for a two-bone chain from j to target in the side plane (f, z as Vector.yz).
    bend +1 puts the knee forward of the line, -1 behind it."""
    d = target - j
    dist = max(min(d.length, (l1 + l2) * 0.999), abs(l1 - l2) + 1e-4, 1e-4)
    a = math.acos(max(-1.0, min(1.0, (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist))))
    base = math.atan2(d.z, d.y)
    # Forward is -y; with the leg hanging down, a knee ahead of the line has a negative cross.
    best = None
    for sign in (1, -1):
        ang = base + sign * a
        knee = j + Vector((0, math.cos(ang) * l1, math.sin(ang) * l1))
        cross = d.y * (knee.z - j.z) - d.z * (knee.y - j.y)
        if (cross < 0) == (bend > 0):
            return knee
        best = knee
    return best


def foot_dir(angle_deg):
    a = math.radians(angle_deg)
    return V(0, math.sin(a), -math.cos(a))


def skeleton(p):
    bones = {}

    def add(name, head, tail, parent, r0, r1):
        bones[name] = Bone(name, head, tail, parent, r0, r1)

    H = V(0, 0, p["hip_h"])
    S = V(0, p["L"], p["sh_h"])
    t0, t1 = 0.3, 0.65
    back_mid = lerp(H, S, t1) - Vector((0, 0, p["chest_drop"]))
    add("hips", H, lerp(H, S, t0), None, p["torso"][0][2], p["torso"][1][2])
    add("spine", lerp(H, S, t0), back_mid, "hips", p["torso"][1][2], p["torso"][1][2])
    add("chest", back_mid, S, "spine", p["torso"][2][2], p["torso"][2][2])
    nf, nz, nl, na = p["neck"]
    n0 = S + V(0, nf, nz)
    n1 = n0 + V(0, math.cos(math.radians(na)) * nl, math.sin(math.radians(na)) * nl)
    add("neck", n0, n1, "chest", p["neck_r"][0], p["neck_r"][1])
    hl, ha = p["head"]
    h1 = n1 + V(0, math.cos(math.radians(ha)) * hl, math.sin(math.radians(ha)) * hl)
    add("head", n1, h1, "neck", p["head_r"][1], p["head_r"][1])
    tl, tang, tr0, tr1, curl = p["tail"]
    root = H + V(0, -p["torso"][0][1] * 0.8, p["torso"][0][2] * 0.35)
    ang = math.radians(tang)
    prev = "hips"
    for i in range(3):
        seg = tl / 3
        tip = root + V(0, -math.cos(ang) * seg, math.sin(ang) * seg)
        add(f"tail{i + 1}", root, tip, prev, lerp(tr0, tr1, i / 3), lerp(tr0, tr1, (i + 1) / 3))
        prev, root = f"tail{i + 1}", tip
        ang += curl
    for side, sx in (("L", 1), ("R", -1)):
        for leg, parent, jf, jz, w, (l1, l2, l3, fa), radii, toe_f, bend in (
                ("hind", "hips", 0.0, p["hip_h"], p["hip_w"], p["hind"], p["hind_r"],
                 p["hind_f"], 1),
                ("front", "chest", p["L"], p["sh_h"], p["sh_w"], p["front"], p["front_r"],
                 p["L"] + p["front_f"], -1)):
            j = V(sx * w, jf, jz)
            toe = V(sx * w, toe_f, p.get(f"{leg}_toe_z", p["paw"][1]))
            ankle = toe - foot_dir(fa) * l3
            knee = solve_two(j, ankle, l1, l2, bend)
            n = f"{leg}{side}"
            add(n + "1", j, knee, parent, radii[0], lerp(radii[0], radii[1], 0.6))
            add(n + "2", knee, ankle, n + "1", lerp(radii[0], radii[1], 0.6), radii[1])
            add(n + "3", ankle, toe, n + "2", radii[1], radii[2])
    return bones


# ---- the body -------------------------------------------------------------------------------

def metaball_body(p, bones, name):
    mb = bpy.data.metaballs.new(name)
    size = p["hip_h"] + p["L"] * 0.5
    mb.resolution = size * 0.014
    mb.threshold = 0.6
    elements = []  # (bone, kind, centre, radius, axes, rotation)

    def ball(bone, c, r):
        e = mb.elements.new(type="BALL")
        e.co, e.radius, e.stiffness = c, r / VIS, 2.0
        elements.append((bone, c, r / VIS, None))

    def ellipsoid(bone, c, axes, rot):
        r = max(axes) / VIS
        e = mb.elements.new(type="ELLIPSOID")
        e.co, e.radius, e.stiffness = c, r, 2.0
        e.size_x, e.size_y, e.size_z = (a / (VIS * r) for a in axes)
        e.rotation = rot
        elements.append((bone, c, r, (axes, rot)))

    H, S = bones["hips"].head, bones["chest"].tail
    axis = (S - H).normalized()
    body_rot = Vector((0, -1, 0)).rotation_difference(axis)
    # The torso: ellipsoids close together, their sizes running through the key sections, from
    # behind the rump to the front of the chest.
    keys = p["torso"]
    length = (S - H).length

    def section(t):
        if t <= keys[0][0]:
            return keys[0][1:]
        for a, b in zip(keys, keys[1:]):
            if t <= b[0]:
                k = (t - a[0]) / (b[0] - a[0])
                return tuple(lerp(a[i], b[i], k) for i in (1, 2, 3))
        return keys[-1][1:]

    t0 = -keys[0][1] * 0.45 / length
    t1 = 1 + keys[-1][1] * 0.25 / length
    steps = max(6, int((t1 - t0) * length / 0.05))
    for i in range(steps + 1):
        t = lerp(t0, t1, i / steps)
        rf, rz, rx = section(t)
        c = lerp(H, S, t)
        dip = math.sin(math.pi * min(max(t, 0), 1)) * p["chest_drop"]
        belly = math.sin(math.pi * min(max(t, 0), 1)) ** 2
        c = c - Vector((0, 0, dip))
        bone = "hips" if t < 0.3 else "spine" if t < 0.65 else "chest"
        spacing = (t1 - t0) * length / steps
        ellipsoid(bone, c - Vector((0, 0, rz * 0.08 * belly)), (rx, max(spacing * 1.6, rf * 0.6), rz),
                  body_rot)
    # Limbs, neck and tail: tapered balls along each bone.
    for b in bones.values():
        if b.name in ("hips", "spine", "chest", "head"):
            continue
        length = (b.tail - b.head).length
        steps = max(2, int(length / (min(b.r0, b.r1) * 0.9)) + 1)
        for i in range(steps + 1):
            t = i / steps
            ball(b.name, lerp(b.head, b.tail, t), lerp(b.r0, b.r1, t))
    # Paws or hooves.
    for n in ("hindL3", "hindR3", "frontL3", "frontR3"):
        b = bones[n]
        pr, ph = p["paw"]
        fwd = V(0, 1, 0) * pr * 0.6
        ellipsoid(n, b.tail + fwd * 0.5, (pr * 0.7, pr, ph), Quaternion())
    # Head: cranium and muzzle.
    hb = bones["head"]
    hd = (hb.tail - hb.head).normalized()
    hrot = Vector((0, -1, 0)).rotation_difference(hd)
    hw, hh, hl = p["head_r"]
    ellipsoid("head", lerp(hb.head, hb.tail, 0.3), (hw, hl, hh), hrot)
    sl, sw, sh = p["snout"]
    mz0 = lerp(hb.head, hb.tail, 0.55) - Vector((0, 0, hh * 0.15))
    mz1 = hb.tail + hd * (sl * hl * 0.4) - Vector((0, 0, hh * 0.25))
    for i in range(4):
        t = i / 3
        ball("head", lerp(mz0, mz1, t), lerp(max(sw, sh) * 1.1, min(sw, sh), t))
    # Ears.
    kind_, el, ew = p["ears"]
    if kind_ != "none":
        for sx in (1, -1):
            base = lerp(hb.head, hb.tail, 0.15) + Vector((sx * hw * 0.5, 0, hh * 0.45))
            if kind_ == "long":
                tip = base + Vector((sx * el * 0.15, el * 0.35, el))
            elif kind_ == "side":
                tip = base + Vector((sx * el, el * 0.2, -el * 0.1))
            elif kind_ in ("round", "bear"):
                tip = base + Vector((sx * el * 0.3, el * 0.1, el * 0.6))
            elif kind_ == "leaf":
                tip = base + Vector((sx * el * 0.7, el * 0.3, el * 0.7))
            else:
                tip = base + Vector((sx * el * 0.25, el * 0.15, el))
            steps = max(4, int((tip - base).length / (ew * 0.5)))
            for i in range(steps + 1):
                t = i / steps
                ball("head", lerp(base, tip, t), lerp(ew, ew * 0.45, t))
    for extra, amount in p["extras"]:
        if extra == "hump":
            c = lerp(bones["chest"].head, bones["chest"].tail, 0.6) + Vector((0, 0, p["torso"][2][2] * 0.7))
            ellipsoid("chest", c, (p["torso"][2][3] * 0.6, p["torso"][2][1] * 0.7, amount), body_rot)
        elif extra == "dewlap":
            c = lerp(hb.head, hb.tail, 0.2) - Vector((0, 0, hh + amount * 0.6))
            ball("head", c, amount * 0.35)
            ball("head", c - Vector((0, 0, amount * 0.4)), amount * 0.22)
        elif extra == "wool":
            rnd = random.Random(7)
            for _ in range(26):
                t = rnd.uniform(0.0, 1.0)
                c = lerp(H, S, t)
                a = rnd.uniform(-2.4, 2.4)
                rz, rx = p["torso"][1][2], p["torso"][1][3]
                c = c + Vector((math.sin(a) * rx * 0.75, 0, math.cos(a) * rz * 0.75))
                bone = "hips" if t < 0.3 else "spine" if t < 0.65 else "chest"
                ball(bone, c, rz * 0.42)
        elif extra == "legs6":
            pass  # added as mesh tubes
    return mb, elements


def field(elements, co):
    """Each bone's share of the metaball field at a point."""
    out = {}
    for bone, c, r, ell in elements:
        d = co - c
        if ell:
            axes, rot = ell
            local = rot.inverted() @ d
            scale = max(axes)
            d2 = sum((local[i] * scale / axes[i]) ** 2 for i in range(3)) / (r * r)
        else:
            d2 = d.length_squared / (r * r)
        if d2 < 1.0:
            out[bone] = out.get(bone, 0.0) + 2.0 * (1 - d2) ** 3
    return out


def tube(bm, points, radii, sides=5):
    """A closed tube through points (antlers, horns, tusks, legs): returns its new vertices."""
    made = []
    rings = []
    for i, (pt, r) in enumerate(zip(points, radii)):
        d = (points[min(i + 1, len(points) - 1)] - points[max(i - 1, 0)]).normalized()
        side = d.orthogonal().normalized()
        up = d.cross(side).normalized()
        ring = []
        for s in range(sides):
            a = 2 * math.pi * s / sides
            v = bm.verts.new(pt + (side * math.cos(a) + up * math.sin(a)) * r)
            ring.append(v)
            made.append(v)
        rings.append(ring)
    for a, b in zip(rings, rings[1:]):
        for s in range(sides):
            bm.faces.new((a[s], a[(s + 1) % sides], b[(s + 1) % sides], b[s]))
    bm.faces.new(list(reversed(rings[0])))
    tip = bm.verts.new(points[-1] + (points[-1] - points[-2]).normalized() * radii[-1])
    made.append(tip)
    for s in range(sides):
        bm.faces.new((rings[-1][s], rings[-1][(s + 1) % sides], tip))
    return made


def extras_mesh(p, bones):
    """Hard parts made of tubes: each list entry is (bone, accent, vertices)."""
    bm = bmesh.new()
    owned = []
    hb = bones["head"]
    hd = (hb.tail - hb.head).normalized()
    hw, hh, hl = p["head_r"]
    top = lerp(hb.head, hb.tail, 0.2) + Vector((0, 0, hh * 0.8))
    for extra, amount in p["extras"]:
        for sx in (1, -1):
            if extra == "antlers":
                base = top + Vector((sx * hw * 0.5, 0, 0))
                main = [base + Vector((sx * amount * t * 0.45, amount * (0.25 * t - 0.2 * t * t),
                                       amount * t)) for t in (0, 0.35, 0.7, 1.0)]
                owned.append(("head", 1.0, tube(bm, main, [0.014, 0.011, 0.009, 0.006])))
                for k, t in ((1, 0.35), (2, 0.7)):
                    s0 = main[k]
                    tine = [s0, s0 + Vector((sx * 0.02, -amount * 0.22, amount * 0.22))]
                    owned.append(("head", 1.0, tube(bm, tine, [0.008, 0.005], 4)))
            elif extra == "palm_antlers":
                base = top + Vector((sx * hw * 0.6, 0, 0))
                stem = [base, base + Vector((sx * amount * 0.35, 0, amount * 0.15))]
                owned.append(("head", 1.0, tube(bm, stem, [0.03, 0.025])))
                palm_c = stem[1] + Vector((sx * amount * 0.25, 0.02, amount * 0.12))
                for k in range(5):
                    a = -0.9 + k * 0.45
                    tip = palm_c + Vector((sx * math.cos(a) * amount * 0.35, math.sin(a) * amount * 0.3,
                                           amount * 0.25))
                    owned.append(("head", 1.0, tube(bm, [stem[1], palm_c, tip], [0.025, 0.03, 0.01], 4)))
            elif extra == "ibex_horns":
                base = top + Vector((sx * hw * 0.35, -hl * 0.1, 0))
                pts = []
                for k in range(6):
                    t = k / 5
                    a = math.radians(20 + 150 * t)
                    pts.append(base + Vector((sx * 0.04 * t, amount * 0.45 * (1 - math.cos(a)) * 0.5 + 0.02,
                                              amount * 0.45 * math.sin(a) * 0.9)))
                owned.append(("head", 1.0, tube(bm, pts, [0.03, 0.027, 0.023, 0.018, 0.012, 0.006], 5)))
            elif extra == "curl_horns":
                base = top + Vector((sx * hw * 0.6, 0, -hh * 0.1))
                pts = []
                for k in range(7):
                    a = k / 6 * 1.6 * math.pi
                    pts.append(base + Vector((sx * (0.02 + 0.012 * k),
                                              amount * math.sin(a) * 0.9,
                                              amount * (1 - math.cos(a)) * 0.5 - amount * 0.9 * k / 6)))
                owned.append(("head", 1.0, tube(bm, pts, [0.025 - 0.003 * k for k in range(7)], 5)))
            elif extra == "tusks":
                base = hb.tail + hd * 0.02 + Vector((sx * hw * 0.35, 0, -hh * 0.15))
                pts = [base, base + Vector((sx * 0.015, -amount * 0.5, amount * 0.4)),
                       base + Vector((sx * 0.02, -amount * 0.55, amount * 0.9))]
                owned.append(("head", 1.0, tube(bm, pts, [0.012, 0.009, 0.004], 4)))
            elif extra == "legs6" and sx == 1:
                for side in (1, -1):
                    for k, (bone, f) in enumerate((("hips", 0.1), ("spine", 0.2), ("spine", 0.3))):
                        base = V(side * p["hip_w"] * 0.8, f, p["hip_h"] * 0.9)
                        knee = base + V(side * 0.09, 0.04 - 0.04 * k, 0.04)
                        toe = knee + V(side * 0.06, -0.02 - 0.03 * k, -p["hip_h"] * 1.2)
                        owned.append((bone, 0.0, tube(bm, [base, knee, toe], [0.012, 0.01, 0.005], 4)))
    return bm, owned


# ---- colour masks -----------------------------------------------------------------------------

def seg_dist(pt, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (pt - a).dot(ab) / max(ab.length_squared, 1e-12)))
    return (pt - (a + ab * t)).length, t


def masks(p, bones, verts, owner, edge):
    """Per vertex (dark, light, accent, spotted region), each 0..1 with 0.5 the edge of a mark."""
    H, S = bones["hips"].head, bones["chest"].tail
    hb = bones["head"]
    hw, hh, hl = p["head_r"]
    n = len(verts)
    dark = [0.0] * n
    light = [0.0] * n
    accent = [0.0] * n
    second = [0.0] * n
    marks = set(p["marks"])

    def band(d, r):
        # 1 inside radius r, 0.5 at its edge, falling over about one edge length.
        return max(0.0, min(1.0, 0.5 + (r - d) / (2 * edge)))

    def torso_under(v):
        t = max(0.0, min(1.0, (v.y - H.y) / (S.y - H.y) if S.y != H.y else 0))
        c = lerp(H, S, t)
        rz = lerp(p["torso"][0][2], p["torso"][2][2], t)
        return (c.z - v.z) / max(rz, 1e-6)

    def bone_t(name, v):
        b = bones[name]
        return seg_dist(v, b.head, b.tail)[1]

    for i, v in enumerate(verts):
        o = owner[i]
        on_torso = o in ("hips", "spine", "chest")
        on_leg = o.startswith(("hind", "front"))
        seg = int(o[-1]) if on_leg else 0
        if "belly" in marks or p.get("skins"):
            if on_torso or o == "neck":
                light[i] = max(light[i], band(-torso_under(v), -0.35) if on_torso else 0)
            if o == "neck" and v.z < lerp(bones["neck"].head.z, bones["neck"].tail.z, bone_t("neck", v)) - p["neck_r"][0] * 0.3:
                light[i] = max(light[i], 1.0)
            if o == "head":
                under = (lerp(hb.head, hb.tail, bone_t("head", v)).z - v.z) / hh
                if under > 0.35:
                    light[i] = max(light[i], 1.0)
            if on_leg and seg == 1 and abs(v.x) < abs(bones[o].head.x) - 0.2 * bones[o].r0:
                light[i] = max(light[i], 0.7)
        if "muzzle_white" in marks or "muzzle_light" in marks:
            if o == "head" and bone_t("head", v) > 0.55:
                light[i] = 1.0
        if "rump_white" in marks and (o == "hips" and (v.y - H.y) > p["torso"][0][1] * 0.4 or o.startswith("tail")):
            light[i] = 1.0 if v.z < H.z + p["torso"][0][2] * 0.4 or o.startswith("tail") else light[i]
        if "tail_white" in marks and o.startswith("tail"):
            light[i] = 1.0
        if "tail_tip" in marks and o == "tail3" and bone_t("tail3", v) > 0.5:
            light[i] = 1.0
        if "light_legs" in marks and on_leg and seg >= 2:
            light[i] = 1.0
        if "socks" in marks and on_leg and seg >= 2:
            dark[i] = 1.0
        if "dark_legs" in marks and on_leg and seg >= 2:
            dark[i] = 1.0
        if "dark_face" in marks and o == "head":
            dark[i] = 1.0
        if ("snout_dark" in marks or "muzzle_dark" in marks) and o == "head" and bone_t("head", v) > 0.95:
            dark[i] = max(dark[i], band((v - hb.tail).length, hh * 0.55))
        if "mane" in marks and (on_torso or o == "neck"):
            back = (v.z - lerp(H, S, max(0, min(1, (v.y - H.y) / (S.y - H.y)))).z) / p["torso"][1][2]
            if back > 0.6 and abs(v.x) < p["torso"][1][3] * 0.5:
                dark[i] = 1.0
        if "hooves" in marks and on_leg and seg == 3:
            b = bones[o]
            if v.z < b.tail.z + p["paw"][1] * 0.6:
                accent[i] = 1.0
        if "claws" in marks and on_leg and seg == 3 and (v.y < bones[o].tail.y - p["paw"][0] * 0.6):
            accent[i] = 1.0
        if "ear_tips" in marks and o == "head" and v.z > hb.head.z + hh + p["ears"][1] * 0.7:
            dark[i] = 1.0
        if "ears_back" in marks and o == "head" and v.z > hb.head.z + hh * 1.05 and v.y > hb.head.y:
            dark[i] = 1.0
        if "beard" in marks and o == "head" and bone_t("head", v) > 0.5:
            under = (lerp(hb.head, hb.tail, bone_t("head", v)).z - v.z) / hh
            if under > 0.8:
                dark[i] = 1.0
        if "stripe_legs" in marks and on_leg and seg == 2 and v.y < bones[o].head.y:
            dark[i] = 1.0
        if "segments" in marks and (on_torso or o.startswith("tail")):
            dark[i] = 0.0
            phase = (v.y * 18.0) % 1.0
            if phase < 0.12:
                light[i] = 1.0
        if "stinger" in marks and o == "tail3" and bone_t("tail3", v) > 0.6:
            accent[i] = 1.0
    # Eyes, and the cheetah's tear marks from the inner eye to the mouth.
    eye_t = 0.38
    for sx in (1, -1):
        eye = lerp(hb.head, hb.tail, eye_t) + Vector((sx * hw * 0.62, 0, hh * 0.32))
        inner = eye + Vector((-sx * hw * 0.18, -hl * 0.05, -hh * 0.05))
        mouth = hb.tail + (hb.tail - hb.head).normalized() * hl * 0.25 + Vector((sx * hw * 0.42, 0, -hh * 0.55))
        for i, v in enumerate(verts):
            if owner[i] != "head":
                continue
            dark[i] = max(dark[i], band((v - eye).length, max(hw * 0.22, edge * 0.45)))
            if "tears" in marks:
                d, _ = seg_dist(v, inner, mouth)
                dark[i] = max(dark[i], band(d, edge * 0.55))
        if "tears" in marks:
            # The nose pad.
            for i, v in enumerate(verts):
                if owner[i] == "head":
                    nose = hb.tail + (hb.tail - hb.head).normalized() * hl * 0.55
                    dark[i] = max(dark[i], band((v - nose).length, hw * 0.25))
    if "tail_rings" in marks:
        t3 = bones["tail3"]
        for i, v in enumerate(verts):
            if owner[i] in ("tail2", "tail3"):
                _, t = seg_dist(v, bones[owner[i]].head, bones[owner[i]].tail)
                u = (int(owner[i][-1]) - 2) + t
                if u > 0.6:
                    ring = math.sin(u * math.pi * 3.2)
                    dark[i] = max(dark[i], 1.0 if ring > 0.25 else 0.0)
                if owner[i] == "tail3" and t > 0.85:
                    light[i] = 1.0
                    dark[i] = 0.0
    if "spots" in marks:
        # Where the game may scatter spots: the coat's top and sides, legs, neck and crown.
        for i, v in enumerate(verts):
            o = owner[i]
            region = 1.0
            if light[i] > 0.3 or dark[i] > 0.3:
                region = 0.0
            if o == "head" and bone_t("head", v) > 0.5:
                region = 0.0
            if o == "tail3" or (o == "tail2" and bone_t("tail2", v) > 0.6):
                region = 0.0
            if o.endswith("3") and o.startswith(("hind", "front")):
                region = 0.0
            second[i] = region
    return dark, light, accent, second


# ---- posing -------------------------------------------------------------------------------------

def rot_x(a):
    return Quaternion((1, 0, 0), a)


class Poser:
    """Computes the rig's pose from side-view angles and writes it as pose-bone rotations."""

    def __init__(self, p, bones, arm_obj):
        self.p, self.bones, self.arm = p, bones, arm_obj
        self.rest = {b.name: arm_obj.data.bones[b.name].matrix_local.to_quaternion() for b in bones.values()}
        self.order = list(bones.keys())

    def fk_point(self, name, angles, root_off, point):
        """Where a rest point carried by bone `name` lands for absolute rotations `angles`."""
        chain = []
        b = name
        while b is not None:
            chain.append(b)
            b = self.bones[b].parent
        chain.reverse()
        pos = self.bones[chain[0]].head + root_off
        for parent, child in zip(chain, chain[1:]):
            rot = angles.get(parent, Quaternion())
            pos = pos + rot @ (self.bones[child].head - self.bones[parent].head)
        rot = angles.get(name, Quaternion())
        return pos + rot @ (point - self.bones[name].head)

    def leg(self, angles, root_off, leg, toe, foot_angle_delta):
        n1, n2, n3 = leg + "1", leg + "2", leg + "3"
        b1, b2, b3 = self.bones[n1], self.bones[n2], self.bones[n3]
        j = self.fk_point(n1, angles, root_off, b1.head)
        rest_foot = b3.tail - b3.head
        foot = Quaternion((1, 0, 0), foot_angle_delta) @ rest_foot
        ankle = toe - foot
        l1 = (b1.tail - b1.head).length
        l2 = (b2.tail - b2.head).length
        bend = 1 if leg.startswith("hind") else -1
        jj = Vector((0, j.y, j.z))
        knee = solve_two(jj, Vector((0, ankle.y, ankle.z)), l1, l2, bend)
        knee.x = j.x
        for name, a, b, rest_a, rest_b in ((n1, j, knee, b1.head, b1.tail),
                                           (n2, knee, ankle, b2.head, b2.tail)):
            angles[name] = (rest_b - rest_a).rotation_difference(b - a)
        angles[n3] = Quaternion((1, 0, 0), foot_angle_delta)

    def key(self, frame, angles, root_off):
        """angles: absolute (armature-space) rotation of each bone relative to its rest pose."""
        for name in self.order:
            b = self.bones[name]
            pb = self.arm.pose.bones[name]
            parent_abs = angles.get(b.parent, Quaternion()) if b.parent else Quaternion()
            rel = parent_abs.inverted() @ angles.get(name, Quaternion())
            r = self.rest[name]
            pb.rotation_mode = "QUATERNION"
            pb.rotation_quaternion = r.inverted() @ rel @ r
            pb.keyframe_insert("rotation_quaternion", frame=frame)
            if b.parent is None:
                pb.location = r.inverted() @ root_off
                pb.keyframe_insert("location", frame=frame)


def chain_angles(base, deltas):
    """Absolute rotations down a chain whose bones each add a relative rotation."""
    out = []
    acc = base
    for d in deltas:
        acc = acc @ d
        out.append(acc)
    return out


def pose_at(poser, clip, u, p, params):
    """One frame of a clip at phase u in [0, 1]."""
    bones = poser.bones
    angles = {}
    size = p["hip_h"]
    root = Vector((0, 0, 0))
    pitch = 0.0
    spine_flex = 0.0
    neck_pitch = 0.0
    head_pitch = 0.0
    tail_lift = 0.0
    tail_sway = 0.0
    head_yaw = 0.0
    feet = {}
    foot_delta = {}
    roll = 0.0
    tw = 2 * math.pi * u
    rest_toes = {n: bones[n + "3"].tail.copy() for n in ("hindL", "hindR", "frontL", "frontR")}

    def gait(period, duty, stride, phases, lift):
        for leg, ph in phases.items():
            s = (u + ph) % 1.0
            toe = rest_toes[leg].copy()
            if s < duty:
                k = s / duty
                # Forward is -y: the planted toe starts ahead and ends behind.
                toe.y = rest_toes[leg].y - stride * (0.5 - k)
                fd = -0.35 * smooth((k - 0.6) / 0.4)  # the heel lifts as the foot leaves
            else:
                k = (s - duty) / (1 - duty)
                toe.y = rest_toes[leg].y - stride * (-0.5 + smooth(k))
                toe.z += lift * math.sin(math.pi * k)
                fd = 0.9 * math.sin(math.pi * min(1.0, k * 1.2))
            feet[leg] = toe
            foot_delta[leg] = fd

    if clip == "idle":
        root.z = -0.01 * size * (0.5 + 0.5 * math.sin(tw))
        head_yaw = 0.35 * math.sin(tw) * smooth(abs(math.sin(tw)))
        neck_pitch = 0.05 * math.sin(tw * 2)
        tail_sway = 0.35 * math.sin(tw * 2)
        tail_lift = 0.1 * math.sin(tw)
    elif clip in ("walk", "run"):
        period, duty, stride = p[clip]
        if clip == "walk":
            phases = {"hindL": 0.0, "frontL": 0.75, "hindR": 0.5, "frontR": 0.25}
            root.z = -0.015 * size * math.cos(2 * tw)
            pitch = 0.03 * math.sin(2 * tw)
            lift = 0.12 * size
            neck_pitch = 0.04 * math.sin(2 * tw + 1)
            tail_sway = 0.25 * math.sin(tw)
        else:
            # A rotary gallop: hind pair, then front pair, the spine bunching and stretching.
            phases = {"hindL": 0.0, "hindR": 0.08, "frontL": 0.5, "frontR": 0.58}
            if p["bound"] <= 0:
                phases = {"hindL": 0.0, "frontL": 0.75, "hindR": 0.5, "frontR": 0.25}
            flex = p["bound"]
            spine_flex = flex * math.sin(tw)
            pitch = 0.08 * math.sin(tw + 1.2)
            root.z = 0.04 * size * math.sin(2 * tw + 0.5)
            lift = 0.22 * size
            neck_pitch = -0.5 * spine_flex * 0.4
            tail_lift = 0.2 + 0.15 * math.sin(tw)
            tail_sway = 0.1 * math.sin(tw)
        gait(period, duty, stride, phases, lift)
    elif clip in ("fight", "pounce"):
        strike = params["strike"]
        # Crouch, rear and lunge, strike at the moment the game deals the blow, recover.
        crouch = smooth(u / (strike * 0.55)) * (1 - smooth((u - strike * 0.55) / (strike * 0.3)))
        rear = smooth((u - strike * 0.55) / (strike * 0.4)) * (1 - smooth((u - strike) / 0.08))
        after = smooth((u - strike) / 0.1) * (1 - smooth((u - strike - 0.12) / (1 - strike - 0.12)))
        root.z = -0.22 * size * crouch + 0.12 * size * rear - 0.08 * size * after
        root.y = 0.05 * size * crouch - 0.2 * size * rear - 0.25 * size * after
        pitch = 0.12 * crouch - 0.45 * rear + 0.15 * after
        neck_pitch = -0.15 * crouch + 0.3 * rear - 0.25 * after
        head_pitch = 0.2 * rear
        tail_lift = 0.35 * crouch + 0.2 * rear
        tail_sway = 0.3 * math.sin(tw * 3) * crouch
        for leg in rest_toes:
            toe = rest_toes[leg].copy()
            if leg.startswith("front"):
                toe.y -= 0.55 * size * rear + 0.45 * size * after
                toe.z += 0.45 * size * rear * (1 - after)
                foot_delta[leg] = -0.6 * rear
            else:
                foot_delta[leg] = -0.3 * rear
            feet[leg] = toe
    elif clip == "hurt":
        k = math.sin(math.pi * u) * (1 - u * 0.3)
        root.z = -0.08 * size * k
        root.y = 0.08 * size * k
        pitch = 0.12 * k
        neck_pitch = -0.35 * k
        head_yaw = 0.3 * k
        tail_lift = -0.3 * k
        for leg in rest_toes:
            feet[leg] = rest_toes[leg].copy()
    elif clip == "death":
        k = smooth(u / 0.75)
        roll = 1.45 * k
        root.z = -(p["hip_h"] * 0.62) * k
        root.x = -0.05 * k
        neck_pitch = 0.45 * k
        head_pitch = 0.3 * k
        tail_lift = -0.5 * k
    body = rot_x(pitch)
    if roll:
        body = Quaternion((0, 1, 0), roll) @ body
    angles["hips"] = body @ rot_x(-spine_flex * 0.5)
    angles["spine"] = angles["hips"] @ rot_x(spine_flex * 0.5)
    angles["chest"] = angles["spine"] @ rot_x(spine_flex * 0.5)
    yaw = Quaternion((0, 0, 1), head_yaw * 0.5)
    angles["neck"] = angles["chest"] @ yaw @ rot_x(-pitch - spine_flex * 0.5 + neck_pitch)
    angles["head"] = angles["neck"] @ yaw @ rot_x(head_pitch)
    tail = chain_angles(angles["hips"], [Quaternion((0, 0, 1), tail_sway * 0.4) @ rot_x(-tail_lift * 0.6)] +
                        [Quaternion((0, 0, 1), tail_sway * 0.6) @ rot_x(-tail_lift * 0.4)] * 2)
    for i, q in enumerate(tail):
        angles[f"tail{i + 1}"] = q
    if feet:
        for leg in ("hindL", "hindR", "frontL", "frontR"):
            poser.leg(angles, root, leg, feet[leg], foot_delta.get(leg, 0.0))
    else:
        # Limp legs: folded a little, carried by the body.
        for leg in ("hindL", "hindR", "frontL", "frontR"):
            parent = "hips" if leg.startswith("hind") else "chest"
            fold = (0.5 if leg.startswith("hind") else -0.5) * (roll / 1.45)
            a1 = angles[parent] @ rot_x(fold * 0.6)
            a2 = a1 @ rot_x(-fold * 0.9)
            angles[leg + "1"] = a1
            angles[leg + "2"] = a2
            angles[leg + "3"] = a2 @ rot_x(fold * 0.4)
    return angles, root


# ---- the build ------------------------------------------------------------------------------

def clean():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS


def build(name, p, out_dir):
    clean()
    scene = bpy.context.scene
    bones = skeleton(p)
    mb, elements = metaball_body(p, bones, name)
    mb_obj = bpy.data.objects.new(name + "_balls", mb)
    scene.collection.objects.link(mb_obj)
    dg = bpy.context.evaluated_depsgraph_get()
    dg.update()
    me = bpy.data.meshes.new_from_object(mb_obj.evaluated_get(dg))
    bpy.data.objects.remove(mb_obj)
    body = bpy.data.objects.new(name, me)
    scene.collection.objects.link(body)
    # Decimate to the budget, leaving room for the hard parts.
    bm_x, owned = extras_mesh(p, bones)
    extra_tris = sum(len(f.verts) - 2 for f in bm_x.faces)
    target = max(200, p["tris"] - extra_tris)
    tris = sum(len(poly.vertices) - 2 for poly in me.polygons)
    mod = body.modifiers.new("dec", "DECIMATE")
    mod.ratio = min(1.0, target / max(tris, 1))
    mod.use_collapse_triangulate = True
    dg = bpy.context.evaluated_depsgraph_get()
    dg.update()
    me2 = bpy.data.meshes.new_from_object(body.evaluated_get(dg))
    body.modifiers.clear()
    body.data = me2
    bm = bmesh.new()
    bm.from_mesh(me2)
    nb = len(bm.verts)
    # The hard parts join the body mesh.
    extra_owner = []
    base = len(bm.verts)
    tmp = bpy.data.meshes.new("x")
    bm_x.to_mesh(tmp)
    bm.from_mesh(tmp)
    for b, acc, vs in owned:
        extra_owner += [(b, acc)] * len(vs)
    bmesh.ops.triangulate(bm, faces=bm.faces[:])
    bm.to_mesh(me2)
    bm.free()
    me = me2
    verts = [v.co.copy() for v in me.vertices]
    # Weights and owners.
    weights = []
    owner = []
    for i, co in enumerate(verts):
        if i >= base:
            b, _ = extra_owner[i - base]
            weights.append({b: 1.0})
            owner.append(b)
            continue
        f = field(elements, co)
        if not f:
            best = min(bones.values(), key=lambda b: seg_dist(co, b.head, b.tail)[0])
            f = {best.name: 1.0}
        top = sorted(f.items(), key=lambda kv: -kv[1])[:4]
        total = sum(w for _, w in top)
        w = {k: v / total for k, v in top if v / total > 0.04}
        s = sum(w.values())
        weights.append({k: v / s for k, v in w.items()})
        owner.append(top[0][0])
    edges = [(me.vertices[e.vertices[0]].co - me.vertices[e.vertices[1]].co).length for e in me.edges]
    edge = sorted(edges)[len(edges) // 2]
    dark, light, accent, second = masks(p, bones, verts, owner, edge)
    for i in range(base, len(verts)):
        accent[i] = extra_owner[i - base][1]
        if accent[i] > 0:
            dark[i] = light[i] = second[i] = 0.0
    col = me.color_attributes.new(name="Col", type="FLOAT_COLOR", domain="POINT")
    for i in range(len(verts)):
        col.data[i].color = (dark[i], light[i], accent[i], second[i])
    for poly in me.polygons:
        poly.use_smooth = True
    # The rig.
    arm = bpy.data.armatures.new(name + "_rig")
    arm_obj = bpy.data.objects.new(name + "_rig", arm)
    scene.collection.objects.link(arm_obj)
    bpy.context.view_layer.objects.active = arm_obj
    arm_obj.select_set(True)
    bpy.ops.object.mode_set(mode="EDIT")
    for b in bones.values():
        eb = arm.edit_bones.new(b.name)
        eb.head, eb.tail = b.head, b.tail
        eb.roll = 0.0
        eb.use_deform = True
    for b in bones.values():
        if b.parent:
            arm.edit_bones[b.name].parent = arm.edit_bones[b.parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    for b in bones.values():
        g = body.vertex_groups.new(name=b.name)
        for i, w in enumerate(weights):
            if b.name in w:
                g.add([i], w[b.name], "REPLACE")
    body.parent = arm_obj
    m = body.modifiers.new("rig", "ARMATURE")
    m.object = arm_obj
    # Clips.
    fights = prefabs.ANIMALS
    game_kind = {v[0]: k for k, v in species.KIND_MODELS.items()}.get(name)
    clips = {"idle": 2.0, "walk": p["walk"][0], "run": p["run"][0], "hurt": 0.4, "death": 1.0}
    strike = 0.6
    if game_kind:
        _, _, length, at = fights[game_kind]
        clips["fight"] = length
        strike = at / length
    else:
        clips["pounce"] = 0.9
    poser = Poser(p, bones, arm_obj)
    arm_obj.animation_data_create()
    meta = {"animations": {}}
    for clip, length in clips.items():
        act = bpy.data.actions.new(clip)
        act.use_fake_user = True
        arm_obj.animation_data.action = act
        frames = max(2, round(length * FPS))
        for fr in range(frames + 1):
            u = fr / frames
            if clip == "death" and u > 1:
                u = 1
            angles, root = pose_at(poser, clip, u, p, {"strike": strike})
            poser.key(fr, angles, root)
        for fc in act.fcurves:
            for kp in fc.keyframe_points:
                kp.interpolation = "LINEAR"
        info = {"length": frames / FPS, "loop": clip not in ("death", "hurt")}
        if clip in ("walk", "run"):
            period, duty, stride = p[clip]
            info["speed"] = round(stride / (duty * period), 3)
        meta["animations"][clip] = info
    arm_obj.animation_data.action = None
    # Rest pose for export.
    for pb in arm_obj.pose.bones:
        pb.rotation_quaternion = Quaternion()
        pb.location = Vector()
    meta["palettes"] = {"default": p["palette"]}
    if p.get("skins"):
        meta["palettes"].update(p["skins"])
    scene["prowl"] = json.dumps(meta, sort_keys=True)
    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, name + ".glb")
    bpy.ops.object.select_all(action="SELECT")
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_colors=True, export_normals=True,
        export_texcoords=False, export_materials="NONE", export_skins=True,
        export_animations=True, export_force_sampling=True, export_frame_step=1,
        export_extras=True, export_yup=True, export_apply=False, export_def_bones=True,
        export_optimize_animation_size=True, export_current_frame=False)
    tcount = len(me.polygons)
    print(f"art: {name}: {tcount} triangles, {len(verts)} vertices, {len(bones)} joints, "
          f"{os.path.getsize(path)} bytes")


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = os.path.join(os.path.dirname(os.path.dirname(HERE)), "models")
    only = None
    i = 0
    while i < len(argv):
        if argv[i] == "--out":
            out = argv[i + 1]
            i += 1
        elif argv[i] == "--only":
            only = argv[i + 1]
            i += 1
        i += 1
    for name, p in species.KINDS.items():
        if only and name != only:
            continue
        build(name, p, out)


main()
