#!/usr/bin/env python3
"""Writes each level's star pars into content/balance.json from the casual player model's run:
par_time_s is its median play time times 1.1 rounded up to 10 s (at least 30), par_health its
median health left at a win rounded down to 10 (30 to 90), so a casual player earns each of
those two stars about every other try and a careful one more often.

    python3 scripts/pars.py [--prowl build/prowl] [--seeds 20] [--jobs 6] [--levels A-B]
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
BANDS = os.path.join(ROOT, "content", "balance.json")


def casual_rows(prowl, seeds, jobs, levels):
    cmd = [prowl, "balance", "--json", "--player", "casual", "--seeds", str(seeds), "--jobs",
           str(jobs), "--levels", levels]
    done = subprocess.run(cmd, cwd=ROOT, capture_output=True, text=True)
    if done.returncode not in (0, 1):  # 1: a level outside its band, still a full report
        sys.exit(f"{' '.join(cmd)} failed ({done.returncode}): {done.stderr.strip()}")
    return {int(r["level"]): r for r in map(json.loads, done.stdout.splitlines())
            if r.get("player") == "casual" and "level" in r}


def pars(row):
    time_s = max(30, int(math.ceil(float(row["median_time_s"]) * 1.1 / 10) * 10))
    health = min(90, max(30, int(float(row["median_health_left"]) // 10 * 10)))
    return time_s, health


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--prowl", default=os.path.join("build", "prowl"))
    ap.add_argument("--seeds", type=int, default=10)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--levels", default="1-20")
    a = ap.parse_args()
    rows = casual_rows(a.prowl, a.seeds, a.jobs, a.levels)
    with open(BANDS) as f:
        text = f.read()
    for n, row in sorted(rows.items()):
        time_s, health = pars(row)
        # One level's object is one line: only its two pars change, the bands stay as written.
        line = re.compile(r'(\{"level": %d, "par_time_s": )\d+(, "par_health": )\d+' % n)
        text, count = line.subn(r"\g<1>%d\g<2>%d" % (time_s, health), text)
        if count != 1:
            sys.exit(f"{BANDS}: no one line for level {n} with its pars")
        print(f"level {n:2d}: par {time_s} s, {health} % health")
    json.loads(text)  # still a bands file
    with open(BANDS, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
