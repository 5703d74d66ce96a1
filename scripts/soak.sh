#!/usr/bin/env bash
# Plays the gameplay scene headless for MINUTES (default 30), restarting, taking damage and
# failing the level in a loop, and samples the resident set every 30 s. Prints one line per
# sample (minutes, KB) and, at the end, the slope after the first five minutes in KB per minute.
# Usage: scripts/soak.sh [MINUTES] [PROWL_BINARY]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
minutes=${1:-30}
prowl=${2:-build/prowl}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The script never ends: the run is stopped by pid when the time is up.
play() {
  while true; do
    echo "frames 300"
    for _ in 1 2 3; do echo "call /GameManager GameplayHandlerScript DamageCall 1"; done
    echo "call /GameManager GameplayHandlerScript GameFail"
    echo "frames 300"
    echo "call /GameManager GameplayHandlerScript RestartBtnClicked"
    echo "frames 5"
  done
}

play | "$prowl" run --headless --script /dev/stdin --scene 1 --profile "$work/profile.db" \
  >/dev/null 2>"$work/err.txt" &
pid=$!
samples="$work/samples.txt"
start=$(date +%s)
while kill -0 "$pid" 2>/dev/null; do
  now=$(date +%s)
  elapsed=$((now - start))
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  echo "$elapsed $rss" | tee -a "$samples" | awk '{printf "%.1f min  %d KB\n", $1 / 60, $2}'
  if ((elapsed >= minutes * 60)); then break; fi
  sleep 30
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
else
  echo "soak: the run ended early:" >&2
  head -5 "$work/err.txt" >&2
  exit 1
fi
wait "$pid" 2>/dev/null || true
# Least-squares slope over the samples after the warm-up.
awk '$1 >= 300 { n++; x += $1 / 60; y += $2; xx += ($1 / 60) ^ 2; xy += ($1 / 60) * $2 }
     END { if (n < 2) { print "soak: too short for a slope"; exit }
           printf "slope after warm-up: %.2f KB/min over %d samples\n", (n * xy - x * y) / (n * xx - x * x), n }' "$samples"
