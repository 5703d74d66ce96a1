#!/usr/bin/env bash
# Builds Prowl and runs every test, then runs them again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
jobs=${PROWL_JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The difficulty report of the shipped levels at three seeds a model (docs/balance.md has the full
# one). The levels still outside their bands are listed; a failure to play or a broken bands file
# stops the run.
status=0
build/prowl balance --seeds 3 >build/balance.txt 2>build/balance-bands.txt || status=$?
tail -n 1 build/balance.txt
if ((status > 1)); then
  cat build/balance-bands.txt >&2
  exit 1
fi
if ((status == 1)); then
  echo "balance: $(wc -l <build/balance-bands.txt) measures outside their bands (build/balance-bands.txt)"
fi

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPROWL_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
# intercept_tls_get_addr=0: the leak checker's tracking of dlopen'd libraries' thread-local
# blocks (the GL driver has them) can crash it at exit; the leak check itself still runs.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# Each fuzz harness for a short, bounded time under ASan and UBSan (PROWL_FUZZ_SECONDS=0 skips;
# longer runs by hand: scripts/fuzz.sh TARGET SECONDS).
fuzz_seconds=${PROWL_FUZZ_SECONDS:-30}
if [[ "$fuzz_seconds" != 0 ]]; then
  mkdir -p build-fuzz
  for target in scene_loader headless_script profile_values model_loader font_loader sound_loader \
    icon_loader; do
    log=build-fuzz/ci-$target.log
    # The file loaders take half the time each, to keep the whole run near its old length.
    seconds=$fuzz_seconds
    [[ "$target" == *_loader && "$target" != scene_loader ]] && seconds=$(((fuzz_seconds + 1) / 2))
    if ! PROWL_JOBS="$jobs" scripts/fuzz.sh "$target" "$seconds" >"$log" 2>&1; then
      cat "$log"
      echo "fuzz: $target failed (the input is in build-fuzz/crash-*)" >&2
      exit 1
    fi
    echo "fuzz: $target $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in ${seconds} s, no faults"
  done
fi
