"""Compares two folders of .glb models: the same files, the same glTF JSON, and the same binary
data except that floats may differ by 1e-5 (Blender's normals can come out one bit apart from
run to run). Prints one line per difference; exit status 1 when any.

    python3 content/tools/art/compare_models.py content/models REBUILT_DIR
"""
import array
import json
import os
import struct
import sys

TOLERANCE = 1e-5


def chunks(path):
    data = open(path, "rb").read()
    if data[:4] != b"glTF":
        raise ValueError("not a glTF binary")
    length = struct.unpack("<I", data[12:16])[0]
    doc = json.loads(data[20:20 + length])
    rest = data[20 + length:]
    binary = rest[8:] if len(rest) >= 8 else b""
    return doc, binary


def compare(a_path, b_path):
    a, abin = chunks(a_path)
    b, bbin = chunks(b_path)
    if a != b:
        keys = sorted(k for k in set(a) | set(b) if a.get(k) != b.get(k))
        return [f"glTF JSON differs in {', '.join(keys)}"]
    if abin == bbin:
        return []
    out = []
    for i, view in enumerate(a.get("bufferViews", [])):
        start, size = view.get("byteOffset", 0), view["byteLength"]
        x, y = abin[start:start + size], bbin[start:start + size]
        if x == y:
            continue
        floats = [acc for acc in a.get("accessors", []) if acc.get("bufferView") == i
                  and acc.get("componentType") == 5126]
        if not floats or size % 4:
            out.append(f"buffer view {i}: integer data differs")
            continue
        fx, fy = array.array("f", x), array.array("f", y)
        worst = max(abs(p - q) for p, q in zip(fx, fy))
        if worst > TOLERANCE:
            out.append(f"buffer view {i}: floats differ by up to {worst:g}")
    return out


def main():
    committed, rebuilt = sys.argv[1], sys.argv[2]
    names = sorted(set(n for n in os.listdir(committed) if n.endswith(".glb")) |
                   set(n for n in os.listdir(rebuilt) if n.endswith(".glb")))
    faults = []
    for n in names:
        a, b = os.path.join(committed, n), os.path.join(rebuilt, n)
        if not os.path.exists(a) or not os.path.exists(b):
            faults.append(f"{n}: only in {'the rebuild' if os.path.exists(b) else 'the committed models'}")
            continue
        faults += [f"{n}: {f}" for f in compare(a, b)]
    for f in faults:
        print(f)
    print(f"compared {len(names)} models: {'they differ' if faults else 'the rebuild matches'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
