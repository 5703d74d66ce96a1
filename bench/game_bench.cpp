// The shipped game: start to the main menu's set-up, the gameplay scene's load, and how much
// faster than real time headless play runs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <sstream>

#include "app/autoplay.h"
#include "host/runtime.h"

namespace prowl {
namespace {

runtime_options scratch() {
  runtime_options o;
  o.profile = ":memory:";
  o.seed = 1;
  o.clock_ticks = 638000000000000000ULL;
  return o;
}

// From nothing to the menu scene started (its set-up then waits the game's own 5 s delay).
void BM_StartToMainMenu(benchmark::State& state) {
  for (auto _ : state) {
    runtime rt(scratch());
    rt.eng().open_scene(0);
    rt.step(1.0 / 60.0);
    benchmark::DoNotOptimize(rt.eng().frame_count());
  }
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond);

// The gameplay scene with all twenty level roots, loaded and started.
void BM_GameplaySceneLoad(benchmark::State& state) {
  runtime rt(scratch());
  for (auto _ : state) {
    rt.eng().open_scene(1);
    rt.step(1.0 / 60.0);
  }
}
BENCHMARK(BM_GameplaySceneLoad)->Unit(benchmark::kMillisecond);

// The bot plays levels 1 to 3 in a fresh game; returns the simulated seconds of the levels.
double autoplay_levels_1_to_3() {
  autoplay_options opt;
  opt.last = 3;
  std::vector<level_outcome> outcomes;
  std::ostringstream out, err;
  run_autoplay(opt, out, err, &outcomes);
  double simulated = 0;
  for (auto& o : outcomes) simulated += o.seconds;
  return simulated;
}

// The counter is simulated seconds per real second.
void BM_AutoplayLevels1To3(benchmark::State& state) {
  double simulated = 0;
  for (auto _ : state) simulated += autoplay_levels_1_to_3();
  state.counters["times_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayLevels1To3)->Unit(benchmark::kMillisecond)->Iterations(5);

// Heap in use after about one and after about ten minutes of simulated play: the bot plays levels
// 1 to 3 again and again, each run in a fresh game, and the heap is read after each run. glibc's
// per-thread cache keeps freed chunks counted as in use; run with
// GLIBC_TUNABLES=glibc.malloc.tcache_count=0 to read the game's own figure exactly.
void BM_AutoplayMemoryOverTenMinutes(benchmark::State& state) {
  for (auto _ : state) {
    double simulated = 0;
    double after_one = 0, after_ten = 0;
    while (simulated < 600) {
      simulated += autoplay_levels_1_to_3();
      double in_use = static_cast<double>(mallinfo2().uordblks);
      if (after_one == 0 && simulated >= 60) after_one = in_use;
      after_ten = in_use;
    }
    state.counters["heap_after_1_min_KiB"] = after_one / 1024;
    state.counters["heap_after_10_min_KiB"] = after_ten / 1024;
  }
}
BENCHMARK(BM_AutoplayMemoryOverTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace prowl
