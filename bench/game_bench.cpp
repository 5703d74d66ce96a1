// The shipped game: start to the main menu's set-up, the gameplay scene's load, and how much
// faster than real time headless play runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "app/autoplay.h"
#include "app/runtime.h"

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

// Levels 1 to 3 played by the bot; the counter is simulated seconds per real second.
void BM_AutoplayLevels1To3(benchmark::State& state) {
  double simulated = 0;
  for (auto _ : state) {
    autoplay_options opt;
    opt.last = 3;
    std::vector<level_outcome> outcomes;
    std::ostringstream out, err;
    run_autoplay(opt, out, err, &outcomes);
    for (auto& o : outcomes) simulated += o.seconds;
  }
  state.counters["times_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayLevels1To3)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace prowl
