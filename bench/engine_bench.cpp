// One frame of the engine at several sizes, the static event, trigger contacts and scene loading.
#include <benchmark/benchmark.h>

#include "bench_engine.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/event.h"
#include "engine/physics.h"
#include "engine/scene_builder.h"

namespace prowl {
namespace {

inline event<> move_event;

// A component that takes a movement step through the event, as the wild animals do.
class walker : public component {
 public:
  float speed = 1;
  void on_enable() override { move_event.add<&walker::step>(this); }
  void on_disable() override { move_event.remove<&walker::step>(this); }
  void step() {
    object().set_local_position(object().local_position() + vec3{speed * eng().delta_time(), 0, 0});
  }
  static void reflect(type_builder<walker>& b) { b.field("speed", &walker::speed); }
};

// The same work done in update() instead.
class stepper : public component {
 public:
  void update() override {
    object().set_local_position(object().local_position() + vec3{eng().delta_time(), 0, 0});
  }
  static void reflect(type_builder<stepper>&) {}
};

const type_registry& bench_types() {
  static const type_registry r = bench::engine_types_and([](type_registry& t) {
    t.add<walker>("Walker");
    t.add<stepper>("Stepper");
  });
  return r;
}

struct bench_engine : bench::bench_engine {
  bench_engine() : bench::bench_engine(bench_types()) {}
};

nlohmann::json grid_scene(int n, const char* type, bool with_collider) {
  scene_builder b("Bench");
  auto& root = b.object("Root");
  for (int i = 0; i < n; ++i) {
    auto& o =
        root.child("A" + std::to_string(i))
            .position({static_cast<float>(i % 100) * 3.0F, 0, static_cast<float>(i / 100) * 3.0F});
    if (type) o.add(type);
    if (with_collider) o.add("Collider", {{"size", {1, 1, 1}}});
  }
  return b.to_json();
}

// A frame in which N components subscribed to the event each take a step.
void BM_FrameWithSubscribers(benchmark::State& state) {
  bench_engine be;
  be.eng.add_scene("Bench", grid_scene(static_cast<int>(state.range(0)), "Walker", false));
  be.eng.open_scene(0);
  for (auto _ : state) {
    move_event.raise();
    be.eng.step(1.0 / 60.0);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithSubscribers)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A frame in which N components do the same in update().
void BM_FrameWithUpdaters(benchmark::State& state) {
  bench_engine be;
  be.eng.add_scene("Bench", grid_scene(static_cast<int>(state.range(0)), "Stepper", false));
  be.eng.open_scene(0);
  for (auto _ : state) be.eng.step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdaters)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The event alone: 10,000 animals taking their movement step.
void BM_MoveEvent10k(benchmark::State& state) {
  bench_engine be;
  be.eng.add_scene("Bench", grid_scene(10000, "Walker", false));
  be.eng.open_scene(0);
  for (auto _ : state) move_event.raise();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_MoveEvent10k)->Unit(benchmark::kMicrosecond);

// Trigger contacts among 10,000 colliders spread over a grid, some touching.
void BM_Contacts10k(benchmark::State& state) {
  bench_engine be;
  be.eng.add_scene("Bench", grid_scene(10000, nullptr, true));
  be.eng.open_scene(0);
  for (auto _ : state) be.eng.contacts().step();
}
BENCHMARK(BM_Contacts10k)->Unit(benchmark::kMicrosecond);

// Building and starting a scene of 2,000 objects from data.
void BM_SceneLoad2000(benchmark::State& state) {
  bench_engine be;
  be.eng.add_scene("Bench", grid_scene(2000, "Stepper", true));
  for (auto _ : state) be.eng.open_scene(0);
}
BENCHMARK(BM_SceneLoad2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace prowl
