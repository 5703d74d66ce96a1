#!/usr/bin/env bash
# Builds one fuzz harness with clang (libFuzzer, ASan, UBSan) and runs it for SECONDS.
# Usage: scripts/fuzz.sh TARGET [SECONDS] [-- libFuzzer args], TARGET one of scene_loader,
# headless_script, profile_values, model_loader, font_loader, sound_loader, icon_loader
# The corpus grows in build-fuzz/corpus/TARGET, seeded from the shipped content and fuzz/seeds;
# a crash is written to build-fuzz/crash-* and the script exits non-zero.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
seconds=${2:-60}
shift $(($# >= 2 ? 2 : 1))
[[ "${1:-}" == "--" ]] && shift
case "$target" in
  scene_loader | headless_script | profile_values | model_loader | font_loader | sound_loader | icon_loader) ;;
  *) echo "fuzz: no target '$target' (scene_loader, headless_script, profile_values, model_loader, font_loader, sound_loader, icon_loader)" >&2; exit 2 ;;
esac
scripts/setup.sh
jobs=${PROWL_JOBS:-2}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROWL_FUZZ=ON \
  -DPROWL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target "fuzz_$target" >/dev/null

corpus=build-fuzz/corpus/$target
mkdir -p "$corpus"
case "$target" in
  scene_loader) cp content/build.json content/scenes/*.json content/prefabs/*.json "$corpus"/ ;;
  headless_script) cp fuzz/seeds/headless_script/* tests/content/scenarios/*.txt "$corpus"/ ;;
  profile_values) cp fuzz/seeds/profile_values/* "$corpus"/ ;;
  # The real formats as seeds: the shipped models, faces, effects (not the long themes), icons.
  model_loader) cp content/models/*.glb "$corpus"/ ;;
  font_loader) cp content/fonts/*.ttf content/fonts/*.otf "$corpus"/ ;;
  sound_loader) cp tests/media/*.ogg $(ls content/sounds/*.ogg | grep -v _theme) "$corpus"/ ;;
  icon_loader) cp content/icons/icons.png "$corpus"/ ;;
esac
case "$target" in
  scene_loader | model_loader | font_loader | icon_loader) max_len=400000 ;;
  sound_loader) max_len=100000 ;;
  *) max_len=4096 ;;
esac
dict=fuzz/$target.dict
[[ -f "$dict" ]] && dict_arg=(-dict="$dict") || dict_arg=()
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
  -max_len="$max_len" "${dict_arg[@]}" -artifact_prefix=build-fuzz/ -print_final_stats=1 \
  "$@" "$corpus"
