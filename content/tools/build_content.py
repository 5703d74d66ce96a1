"""Writes the game's content: the build list, both scenes and the prefabs.

Run from anywhere: python3 content/tools/build_content.py [--out FOLDER]
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import prefabs  # noqa: E402
from gameplay import build_gameplay  # noqa: E402
from menu import build_menu  # noqa: E402
from ui import dress  # noqa: E402

ROOT = os.path.dirname(HERE)


def write(root, rel, doc):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=0)  # one value a line, no indentation: half the bytes to parse
        f.write("\n")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Writes the build list, scenes and prefabs.")
    parser.add_argument("--out", default=ROOT,
                        help="content folder to write into (default: the game's content/)")
    out = parser.parse_args(argv).out
    write(out, "build.json", {"scenes": [{"name": "MainMenu", "file": "scenes/main_menu.json"},
                                         {"name": "Gameplay", "file": "scenes/gameplay.json"}]})
    write(out, "scenes/main_menu.json", dress(build_menu()))
    write(out, "scenes/gameplay.json", dress(build_gameplay()))
    for name, doc in prefabs.build().items():
        write(out, f"prefabs/{name}.json", dress(doc))


if __name__ == "__main__":
    main()
