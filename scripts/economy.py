#!/usr/bin/env python3
"""Prints the economy table of docs/balance.md: cash earned per level (the bot's first tries,
several seeds) against play time (the careful player model's median from `prowl balance`), and
how many minutes of play each price takes from a fresh profile.

    python3 scripts/economy.py [--prowl build/prowl] [--seeds 3] [--jobs 6]
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
LEVELS = range(1, 21)


def run(cmd):
    done = subprocess.run(cmd, cwd=ROOT, capture_output=True, text=True)
    if done.returncode not in (0, 1):  # 1: a level outside its band, still a full report
        sys.exit(f"{' '.join(cmd)} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def income_per_level(prowl, seeds):
    """Mean cash each level's completion adds (kills and the reward draw), over the seeds."""
    per_level = {n: [] for n in LEVELS}
    line = re.compile(r"^level\s+(\d+): completed .* cash (\d+)")
    for seed in range(1, seeds + 1):
        last = 0
        for text in run([prowl, "autoplay", "--seed", str(seed)]).splitlines():
            m = line.match(text)
            if m:
                n, cash = int(m.group(1)), int(m.group(2))
                per_level[n].append(cash - last)
                last = cash
    return {n: statistics.mean(v) for n, v in per_level.items() if v}


def careful_minutes(prowl, seeds, jobs):
    out = run([prowl, "balance", "--json", "--player", "careful", "--seeds", str(seeds),
               "--jobs", str(jobs)])
    times = {}
    for text in out.splitlines():
        row = json.loads(text)
        if row.get("player") == "careful" and "level" in row:
            times[int(row["level"])] = float(row["median_time_s"]) / 60
    return times


def prices():
    with open(os.path.join(ROOT, "content", "scenes", "main_menu.json")) as f:
        scene = f.read()
    m = re.search(r'"WolfPrices":\s*\[([^\]]*)\]', scene)
    if not m:
        sys.exit("content/scenes/main_menu.json: no WolfPrices")
    skins = [int(x) for x in m.group(1).split(",")]
    items = [(f"skin {k}", p) for k, p in enumerate(skins, start=1) if p > 0]
    # Upgrades start at 500 and rise by 250 a tier (profile/upgrades.h); three kinds to buy.
    items += [(f"upgrade tier {t + 2} (each kind)", 500 + 250 * t) for t in range(3)]
    return items


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--prowl", default="build/prowl")
    ap.add_argument("--seeds", type=int, default=3)
    ap.add_argument("--jobs", type=int, default=6)
    a = ap.parse_args()
    income = income_per_level(a.prowl, a.seeds)
    minutes = careful_minutes(a.prowl, a.seeds, a.jobs)

    print("## Economy")
    print()
    print(f"Cash per level is the mean of `prowl autoplay` first tries over seeds 1-{a.seeds} "
          "(the level's reward draw and 50 a kill); minutes are the `careful` model's median play "
          f"time from `prowl balance --seeds {a.seeds}`. Drawn by `scripts/economy.py`.")
    print()
    print("| Level | Cash | Total cash | Minutes | Total minutes |")
    print("|---:|---:|---:|---:|---:|")
    total_cash, total_min, reach = 0.0, 0.0, []
    for n in LEVELS:
        total_cash += income.get(n, 0)
        total_min += minutes.get(n, 0)
        reach.append((n, total_cash, total_min))
        print(f"| {n} | {income.get(n, 0):.0f} | {total_cash:.0f} | {minutes.get(n, 0):.1f} | "
              f"{total_min:.1f} |")
    campaign_cash, campaign_min = total_cash, total_min
    # Past the campaign a player replays: the campaign's average cash per minute from then on.
    rate = campaign_cash / campaign_min if campaign_min else 0
    print()
    print("Minutes of play to each price from a fresh profile, buying nothing else first "
          "(past the campaign, replays at the campaign's average of "
          f"{rate:.0f} cash a minute):")
    print()
    print("| Item | Price | Within reach after | Minutes of play |")
    print("|---|---:|---|---:|")
    for name, price in prices():
        hit = next(((n, m) for n, c, m in reach if c >= price), None)
        if hit:
            where, mins = f"level {hit[0]}", hit[1]
        else:
            extra = (price - campaign_cash) / rate if rate else float("inf")
            where, mins = "the campaign and replays", campaign_min + extra
        print(f"| {name} | {price} | {where} | {mins:.1f} |")
    print()
    print("Beside the levels: the daily gift (80-99), the menu's video (500, five a day) and "
          "\"Double it\" (the level's total once more, once a completion).")


if __name__ == "__main__":
    main()
