// `prowl check` on the shipped content with a crowd of colliders added to the gameplay scene
// (one in ten a trigger, spread over a square kilometre), beside loading that scene once: the
// check should cost a few loads, not frames of contacts for every screen it walks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "app/check.h"
#include "engine/scene_loader.h"
#include "host/game_types.h"
#include "host/runtime.h"
#include "services/memory_store.h"

namespace prowl {
namespace {

std::filesystem::path crowded_content(int colliders) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("prowl-check-bench-" + std::to_string(colliders));
  std::filesystem::remove_all(dir);
  std::filesystem::copy(default_content_dir(), dir, std::filesystem::copy_options::recursive);
  const auto scene = dir / "scenes" / "gameplay.json";
  nlohmann::json g = read_json_file(scene.string());
  nlohmann::json crowd = nlohmann::json::array();
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> at(-500, 500);
  for (int i = 0; i < colliders; ++i)
    crowd.push_back({{"name", "c" + std::to_string(i)},
                     {"position", {at(rng), 0, at(rng)}},
                     {"components",
                      {{{"type", "Collider"}, {"size", {1, 1, 1}}, {"is_trigger", i % 10 == 0}}}}});
  g["objects"].push_back({{"name", "Crowd"}, {"children", std::move(crowd)}});
  std::ofstream(scene) << g.dump();
  return dir;
}

void BM_CheckWithColliders(benchmark::State& state) {
  const auto dir = crowded_content(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(check_content(dir).size());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CheckWithColliders)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadWithColliders(benchmark::State& state) {
  const auto dir = crowded_content(static_cast<int>(state.range(0)));
  memory_store store;
  manual_clock clock{unix_epoch_ticks};
  random_source random{1};
  memory_log log;
  graphics_settings gfx;
  for (auto _ : state) {
    engine eng(
        game_types(),
        services{&store, &clock, &random, nullptr, nullptr, nullptr, &log, nullptr, &gfx, {}});
    eng.set_content_dir(dir);
    eng.add_scene("Gameplay", dir / "scenes" / "gameplay.json");
    eng.open_scene(0);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadWithColliders)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace prowl
