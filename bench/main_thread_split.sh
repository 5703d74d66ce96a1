#!/usr/bin/env bash
# Splits the main thread's CPU in the drawing of BM_FrameLevel4HighMainThread's frames between the
# game's own code and the GL driver's libraries, by sampling (needs perf): a sample counts as the
# driver's when any frame of its stack is in a driver library. Run by hand from the repo root
# after building build-rel/prowl_bench:  bash bench/main_thread_split.sh
set -euo pipefail
bench=${1:-build-rel/prowl_bench}
data=$(mktemp /tmp/prowl-split.XXXXXX)
trap 'rm -f "$data" "$data.txt"' EXIT
perf record -q -F 1000 --call-graph dwarf,16384 -o "$data" \
  "$bench" --benchmark_filter=BM_FrameLevel4HighMainThread --benchmark_counters_tabular=true
perf script -i "$data" -F pid,tid,ip,sym,dso 2>/dev/null >"$data.txt"
python3 - "$data.txt" <<'PY'
import re, sys
driver = re.compile(r"gallium|mesa|libGL|libEGL|glapi|swrast|llvmpipe|libLLVM|libdrm|libgbm|dri")
own = drv = 0
for sample in open(sys.argv[1]).read().split("\n\n"):
    lines = [l for l in sample.strip().split("\n") if l.strip()]
    if not lines:
        continue
    head = lines[0].split()
    if len(head) < 1 or "/" not in head[0] or head[0].split("/")[0] != head[0].split("/")[1]:
        continue  # not the main thread
    frames = lines[1:]
    if not any("timed_drawing" in f for f in frames):
        continue  # not the drawing of a timed frame
    if any(driver.search(f) for f in frames):
        drv += 1
    else:
        own += 1
total = own + drv
if total == 0:
    sys.exit("no samples of the frames")
print(f"main thread drawing: {total} samples; game's own code {own / total:.1%}, "
      f"GL driver {drv / total:.1%}")
PY
