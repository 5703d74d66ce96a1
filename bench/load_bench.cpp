// The gameplay scene from cold (its file parsed, its prefabs read, the scene built and started),
// beside parsing the file alone; and all twenty levels of autoplay against real time.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/autoplay.h"
#include "engine/scene_loader.h"
#include "host/game_types.h"
#include "host/runtime.h"
#include "paired.h"
#include "services/memory_store.h"

namespace prowl {
namespace {

void BM_GameplaySceneColdLoad(benchmark::State& state) {
  const auto content = default_content_dir();
  const std::string file = (content / "scenes" / "gameplay.json").string();
  memory_store store;
  manual_clock clock{unix_epoch_ticks};
  random_source random{1};
  memory_log log;
  graphics_settings gfx;
  bench::paired pr;
  for (auto _ : state) {
    // A fresh engine each time, so nothing of the last load (scene document, prefabs) is kept.
    engine eng(
        game_types(),
        services{&store, &clock, &random, nullptr, nullptr, nullptr, &log, nullptr, &gfx, {}});
    eng.set_content_dir(content);
    eng.add_scene("Gameplay", std::filesystem::path(file));
    double work = bench::time_ns([&] { eng.open_scene(0); });
    double ref = bench::time_ns([&] { benchmark::DoNotOptimize(read_json_file(file).size()); });
    pr.add(work, ref);
  }
  pr.report(state, 1, "parse_only");
}
BENCHMARK(BM_GameplaySceneColdLoad)->Unit(benchmark::kMillisecond);

// The bot plays all twenty levels in a fresh game; the counter is simulated seconds per second.
void BM_AutoplayAllLevels(benchmark::State& state) {
  double simulated = 0, real_ns = 0;
  bench::paired pr;
  for (auto _ : state) {
    autoplay_options opt;
    std::vector<level_outcome> outcomes;
    std::ostringstream out, err;
    real_ns += bench::time_ns([&] { run_autoplay(opt, out, err, &outcomes); });
    double level_seconds = 0;
    for (auto& o : outcomes) level_seconds += o.seconds;
    simulated += level_seconds;
    // Per simulated frame of play, beside a bare loop of 10,000 callbacks as the machine's pace.
    pr.add(real_ns / simulated * (1.0 / 60), bench::bare_loop_ns(10000));
  }
  pr.report(state, 1, "bare_10k_loop");
  state.counters["times_real_time"] = simulated / (real_ns * 1e-9);
}
BENCHMARK(BM_AutoplayAllLevels)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace prowl
