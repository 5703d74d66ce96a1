// Steps that must stay linear in their count, at 1k, 10k and 100k, each beside a reference of the
// same count timed in turns with it: unloading subscribed components, scheduled calls falling due
// together, trigger contacts, and the user interface's rectangles in drawing order.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_engine.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/event.h"
#include "engine/physics.h"
#include "engine/scene_builder.h"
#include "engine/ui.h"
#include "paired.h"
#include "screen/ui_layout.h"

namespace prowl {
namespace {

inline event<> tick_event;

// Subscribes while enabled, as the wild animals do.
class subscriber : public component {
 public:
  void on_enable() override { tick_event.add<&subscriber::tick>(this); }
  void on_disable() override { tick_event.remove<&subscriber::tick>(this); }
  void tick() { ++ticks; }
  int ticks = 0;
  static void reflect(type_builder<subscriber>&) {}
};

// The same component without the subscription: what an unload costs anyway.
class quiet : public component {
 public:
  static void reflect(type_builder<quiet>&) {}
};

// Takes a scheduled call.
class pinged : public component {
 public:
  int pings = 0;
  void Ping() { ++pings; }
  static void reflect(type_builder<pinged>& b) { b.op("Ping", &pinged::Ping); }
};

const type_registry& types() {
  static const type_registry r = bench::engine_types_and([](type_registry& t) {
    t.add<subscriber>("Subscriber");
    t.add<quiet>("Quiet");
    t.add<pinged>("Pinged");
  });
  return r;
}

struct bench_engine : bench::bench_engine {
  bench_engine() : bench::bench_engine(types()) {}
};

// Numbered names (built by appending: GCC 12 warns falsely on "A" + std::to_string(i) at -O3).
std::string numbered(const char* prefix, int i) {
  std::string s(prefix);
  s += std::to_string(i);
  return s;
}

nlohmann::json flat_scene(int n, const char* type) {
  scene_builder b("Bench");
  auto& root = b.object("Root");
  for (int i = 0; i < n; ++i) root.child(numbered("A", i)).add(type);
  return b.to_json();
}

// ---- unloading a scene whose components unsubscribe ---------------------------------------------

void BM_UnloadSubscribers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench_engine a, b;
  for (bench_engine* e : {&a, &b}) {
    e->eng.add_scene("Bench", flat_scene(n, e == &a ? "Subscriber" : "Quiet"));
    e->eng.add_scene("Empty", scene_builder("Empty").to_json());
  }
  bench::paired pr;
  for (auto _ : state) {
    state.PauseTiming();
    a.eng.open_scene(0);
    b.eng.open_scene(0);
    state.ResumeTiming();
    double work = bench::time_ns([&] { a.eng.open_scene(1); });
    double ref = bench::time_ns([&] { b.eng.open_scene(1); });
    pr.add(work, ref);
  }
  pr.report(state, n, "unsubscribed");
}
BENCHMARK(BM_UnloadSubscribers)
    ->Apply(bench::thousand_to_hundred_thousand)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// ---- scheduled calls due in the same frame ------------------------------------------------------

void BM_ScheduledDueTogether(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench_engine be;
  be.eng.add_scene("Bench", flat_scene(n, "Pinged"));
  be.eng.open_scene(0);
  be.eng.step(1.0 / 60);
  std::vector<pinged*> targets;
  for (component* c : be.eng.active_scene().components())
    if (auto* p = dynamic_cast<pinged*>(c)) targets.push_back(p);
  const op_info* ping = targets.front()->type()->find_op("Ping");
  bench::paired pr;
  for (auto _ : state) {
    state.PauseTiming();
    for (pinged* p : targets) p->invoke("Ping", 0.001F);
    state.ResumeTiming();
    double work = bench::time_ns([&] { be.eng.step(1.0 / 60); });
    // The reference: the same calls made straight away through their operations.
    double ref = bench::time_ns([&] {
      for (pinged* p : targets) ping->call(*p, {});
    });
    pr.add(work, ref);
  }
  pr.report(state, n, "direct_calls");
}
BENCHMARK(BM_ScheduledDueTogether)
    ->Apply(bench::thousand_to_hundred_thousand)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// ---- trigger contacts
// ----------------------------------------------------------------------------

struct plain_box {
  vec3 pos, size, lo, hi;
};

// The reference for contacts: one pass that makes every collider's box from plain structs.
double boxes_pass(std::vector<plain_box>& v) {
  return bench::time_ns([&] {
    for (auto& b : v) {
      b.lo = b.pos - b.size * 0.5F;
      b.hi = b.pos + b.size * 0.5F;
    }
    benchmark::DoNotOptimize(v.data());
  });
}

// `spread`: on a 3 m grid, every tenth a trigger; else all in one cell and none a trigger.
void contacts_case(benchmark::State& state, bool spread) {
  const int n = static_cast<int>(state.range(0));
  bench_engine be;
  scene_builder b("Bench");
  auto& root = b.object("Root");
  for (int i = 0; i < n; ++i) {
    vec3 at = spread
                  ? vec3{static_cast<float>(i % 300) * 3.0F, 0, static_cast<float>(i / 300) * 3.0F}
                  : vec3{static_cast<float>(i % 7) * 0.1F, 0, static_cast<float>(i % 5) * 0.1F};
    root.child(numbered("C", i))
        .position(at)
        .add("Collider", {{"size", {1, 1, 1}}, {"is_trigger", spread && i % 10 == 0}});
  }
  be.eng.add_scene("Bench", b.to_json());
  be.eng.open_scene(0);
  std::vector<plain_box> plain(static_cast<std::size_t>(n), {{}, {1, 1, 1}, {}, {}});
  be.eng.contacts().step();
  bench::paired pr;
  for (auto _ : state) {
    double work = bench::time_ns([&] { be.eng.contacts().step(); });
    pr.add(work, boxes_pass(plain));
  }
  pr.report(state, n, "box_pass");
  state.counters["contacts"] = static_cast<double>(be.eng.contacts().contact_count());
}

void BM_ContactsSpread(benchmark::State& state) { contacts_case(state, true); }
BENCHMARK(BM_ContactsSpread)
    ->Apply(bench::thousand_to_hundred_thousand)
    ->Unit(benchmark::kMicrosecond);

void BM_ContactsOneCellNoTrigger(benchmark::State& state) { contacts_case(state, false); }
BENCHMARK(BM_ContactsOneCellNoTrigger)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// No colliders at all: what a frame pays for the contacts when nothing takes part.
void BM_ContactsNone(benchmark::State& state) {
  bench_engine be;
  be.eng.add_scene("Bench", scene_builder("Empty").to_json());
  be.eng.open_scene(0);
  std::vector<plain_box> plain(1);
  bench::paired pr;
  for (auto _ : state) {
    double work = bench::time_ns([&] { be.eng.contacts().step(); });
    pr.add(work, boxes_pass(plain));
  }
  pr.report(state, 1, "box_pass");
}
BENCHMARK(BM_ContactsNone);

// ---- user-interface rectangles in drawing order
// --------------------------------------------------

// `n` elements under a canvas, in columns 64 deep (menus nest panels in panels).
void BM_UiDrawOrder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench_engine be;
  be.eng.add_scene("Empty", scene_builder("Empty").to_json());
  be.eng.open_scene(0);
  scene& s = be.eng.active_scene();
  scene_object& canvas = s.create_object("Canvas");
  canvas.add_component<rect_transform>().size = canvas_reference_size;
  std::vector<scene_object*> all;
  scene_object* parent = &canvas;
  for (int i = 0; i < n; ++i) {
    if (i % 64 == 0) parent = &canvas;
    scene_object& o = s.create_object("E", parent);
    auto& r = o.add_component<rect_transform>();
    r.size = {90, 90};
    r.anchored_position = {1, 1};
    all.push_back(&o);
    parent = &o;
  }
  bench::paired pr;
  std::vector<scene_object*> order;
  for (auto _ : state) {
    double work = bench::time_ns([&] { benchmark::DoNotOptimize(ui_draw_order(s).size()); });
    // The reference: visiting the same objects in the same order, without any rectangle.
    double ref = bench::time_ns([&] {
      order.clear();
      std::vector<scene_object*> stack{&canvas};
      while (!stack.empty()) {
        scene_object* o = stack.back();
        stack.pop_back();
        if (!o->active_self()) continue;
        order.push_back(o);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
          stack.push_back(*it);
      }
      benchmark::DoNotOptimize(order.data());
    });
    pr.add(work, ref);
  }
  pr.report(state, n, "visit");
}
BENCHMARK(BM_UiDrawOrder)
    ->Apply(bench::thousand_to_hundred_thousand)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace prowl
