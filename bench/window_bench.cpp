// Frames drawn by the window's renderer on the software GL (Mesa's llvmpipe, offscreen): a
// generated herd of many visuals at the low quality, and the gameplay scene of the content at
// level 4 at the low, medium and high quality, each multisampled as the window is at it on this
// GL (counter "samples"; wall time is the frame time; the main thread's own
// cost shows as CPU time and in the step and submit counters, llvmpipe's threads do the rest),
// and at the high quality split into the main thread's parts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "bench_runtime.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene_builder.h"
#include "frontend/multisample.h"
#include "host/game_types.h"
#include "host/runtime.h"
#include "paint_list.h"
#include "paired.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/link_launcher.h"
#include "services/memory_store.h"
#include "services/sqlite_store.h"
#include "window/window.h"

namespace prowl {
namespace {

constexpr int W = 1280, H = 720;

struct offscreen {
  std::unique_ptr<gl_window> win;
  std::unique_ptr<frame_drawer> drawer;
  std::string why;
  explicit offscreen(int samples) {
    win = gl_window::open("Prowl bench", W, H, true, why, samples);
    if (win) drawer = std::make_unique<frame_drawer>();
  }
  void frame(const engine& eng) {
    drawer->draw(eng, canvas_view::fit(W, H), nullptr, nullptr);
    // Reading one pixel waits for the frame to be finished, as a swap would.
    unsigned char px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    benchmark::DoNotOptimize(px);
  }
};

// A context with the multisampling the window has at a quality level on this GL (what ships is
// what is measured); PROWL_BENCH_SAMPLES=N asks for N samples at every quality instead.
offscreen& context(int quality = 1) {
  static std::map<int, std::unique_ptr<offscreen>> by_samples;
  auto get = [&](int samples) -> offscreen& {
    auto& o = by_samples[samples];
    if (!o) o = std::make_unique<offscreen>(samples);
    if (o->win) o->win->make_current();
    return *o;
  };
  const char* forced = std::getenv("PROWL_BENCH_SAMPLES");
  if (forced) return get(std::atoi(forced));
  offscreen& plain = get(0);
  if (!plain.win) return plain;
  const int samples = window_samples(quality, plain.win->software());
  return samples == 0 ? plain : get(samples);
}

// Animals of four shapes each (body, head, two legs as one box) scattered around the player, or
// all behind the camera (within the draw distance, so only the view frustum leaves them out).
void herd_frames(benchmark::State& state, bool behind) {
  offscreen& gl = context();
  if (!gl.win) {
    state.SkipWithError(("no offscreen GL ES context: " + gl.why).c_str());
    return;
  }
  memory_store store;
  manual_clock clock{unix_epoch_ticks};
  random_source random{1};
  house_ads ads;
  analytics_sink analytics;
  link_launcher links;
  memory_log log;
  graphics_settings gfx;
  gfx.quality_level = 1;
  engine eng(game_types(),
             services{&store, &clock, &random, &ads, &analytics, &links, &log, nullptr, &gfx, {}});
  scene_builder b("Herd");
  b.object("Ground").add("Visual",
                         {{"shape", "plane"}, {"size", {300, 1, 300}}, {"color", {0.8, 0.7, 0.4}}});
  b.object("Player").tag("Player").position({0, 0.5F, 0}).add("Visual", {{"size", {1, 1, 2}}});
  auto animals = static_cast<int>(state.range(0));
  for (int i = 0; i < animals; ++i) {
    float x = static_cast<float>((i * 37) % 101 - 50), z = static_cast<float>((i * 53) % 97 - 20);
    if (behind) {
      x = static_cast<float>((i * 37) % 41 - 20);
      z = static_cast<float>(-14 - (i * 53) % 30);
    }
    auto& a = b.object("Animal" + std::to_string(i)).position({x, 0.5F, z});
    a.add("Visual", {{"size", {0.8, 0.8, 1.6}}, {"color", {0.6, 0.4, 0.2}}});
    a.child("Head")
        .position({0, 0.5F, 0.9F})
        .add("Visual", {{"shape", "sphere"}, {"size", {0.6, 0.6, 0.6}}});
    a.child("Legs").position({0, -0.4F, 0}).add("Visual", {{"size", {0.7, 0.4, 1.2}}});
    a.child("Tail")
        .position({0, 0.2F, -0.9F})
        .add("Visual", {{"shape", "cone"}, {"size", {0.2, 0.5, 0.2}}});
  }
  eng.add_scene("Herd", b.to_json());
  eng.open_scene(0);
  eng.step(1.0 / 60);
  for (auto _ : state) {
    gl.frame(eng);
  }
  state.counters["visuals"] = animals * 4 + 2;
}
void BM_FrameManyVisuals(benchmark::State& state) { herd_frames(state, false); }
BENCHMARK(BM_FrameManyVisuals)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_FrameVisualsBehindCamera(benchmark::State& state) { herd_frames(state, true); }
BENCHMARK(BM_FrameVisualsBehindCamera)->Arg(250)->Unit(benchmark::kMillisecond);

// The gameplay scene of the shipped content, in play at level 4 with its animals, the cheetah
// running, at a quality level.
struct level4 : bench::temp_runtime {
  int visuals = 0;

  explicit level4(int quality)
      : temp_runtime("prowl-window-bench", [quality](runtime& rt) {
          profile p(rt.store());
          p.set(keys::Tutorial, 1);
          p.set(keys::CurrentLevel, 4);
          rt.graphics().quality_level = quality;
          rt.eng().open_scene(1);
          for (int i = 0; i < 30; ++i) rt.step(1.0 / 60);
          if (auto* skip = rt.eng().active_scene().find("/Canvas/GameplayUI/BlackScreen/SkipStory"))
            rt.eng().click(*skip);
          for (int i = 0; i < 60; ++i) rt.step(1.0 / 60);
          if (auto* anim = rt.eng().active_scene().find("/CheetahRig/Player"))
            if (auto* a = anim->get_component<animator>()) a->set_bool("Moving", true);
        }) {
    if (rt)
      for (component* c : rt->eng().active_scene().components())
        if (dynamic_cast<visual*>(c) && c->is_active_and_enabled()) ++visuals;
  }
};

double process_cpu_s() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The argument is the quality level.
void BM_FrameGameplayLevel4(benchmark::State& state) {
  offscreen& gl = context(static_cast<int>(state.range(0)));
  if (!gl.win) {
    state.SkipWithError(("no offscreen GL ES context: " + gl.why).c_str());
    return;
  }
  level4 l(static_cast<int>(state.range(0)));
  if (!l.rt) {
    state.SkipWithError(l.why.c_str());
    return;
  }
  runtime* rt = l.rt.get();
  using clock = std::chrono::steady_clock;
  // The first frame builds the ground and scenery buffers: not part of a frame's cost, but a
  // pause when a level starts. Only the process's first run at a quality builds them (the
  // context lives on), so that run's figure is kept and shown by every later one.
  static std::map<int, double> built_ms;
  auto first = clock::now();
  gl.drawer->draw(rt->eng(), canvas_view::fit(W, H), nullptr, nullptr);
  glFinish();
  built_ms.try_emplace(static_cast<int>(state.range(0)),
                       std::chrono::duration<double, std::milli>(clock::now() - first).count());
  double step_s = 0, submit_s = 0;
  world_stats last;
  const double process_start = process_cpu_s();
  for (auto _ : state) {
    auto t0 = clock::now();
    rt->step(1.0 / 60);
    auto t1 = clock::now();
    last = gl.drawer->draw(rt->eng(), canvas_view::fit(W, H), nullptr, nullptr);
    auto t2 = clock::now();
    unsigned char px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    benchmark::DoNotOptimize(px);
    step_s += std::chrono::duration<double>(t1 - t0).count();
    submit_s += std::chrono::duration<double>(t2 - t1).count();
  }
  const double process_used = process_cpu_s() - process_start;
  auto n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["active_visuals"] = l.visuals;
  // Every thread's CPU a frame: the main thread's and the software GL's rasterizing threads'.
  state.counters["all_cpu_ms"] = process_used / n * 1000;
  state.counters["step_ms"] = step_s / n * 1000;
  state.counters["submit_ms"] = submit_s / n * 1000;
  // What the ground and scenery cost: tiles in view and their triangles.
  state.counters["tiles_drawn"] = last.tiles_drawn;
  state.counters["tiles_culled"] = last.tiles_culled;
  state.counters["ground_tris"] = static_cast<double>(last.ground_triangles);
  state.counters["models"] = last.models;
  // Samples a pixel of the frame measured: the window's at this quality on this GL (0: none).
  state.counters["samples"] = gl.win->samples();
  state.counters["first_frame_ms"] = built_ms[static_cast<int>(state.range(0))];
}
BENCHMARK(BM_FrameGameplayLevel4)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// CPU time of this thread only: the software GL rasterizes on threads of its own.
template <class F>
double thread_cpu_ns(F&& f) {
  timespec a{}, b{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
  f();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
  return static_cast<double>(b.tv_sec - a.tv_sec) * 1e9 +
         static_cast<double>(b.tv_nsec - a.tv_nsec);
}

// The timed drawing, by a name of its own so that bench/main_thread_split.sh finds its samples
// (and not those of the first frame, which builds the ground and scenery buffers).
[[gnu::noinline]] void timed_drawing(offscreen& gl, const engine& eng) { gl.frame(eng); }

// Level 4 at high quality, the main thread's frame in parts (medians of thread CPU time): the game
// step, the interface's paint list worked out on the CPU alone (no GL), and the whole drawing
// (world and interface with every GL call and the wait for the pixels, so the driver's share on
// this thread is in it). What of the drawing is the driver's: bench/main_thread_split.sh samples
// this benchmark by library.
void BM_FrameLevel4HighMainThread(benchmark::State& state) {
  offscreen& gl = context(3);
  if (!gl.win) {
    state.SkipWithError(("no offscreen GL ES context: " + gl.why).c_str());
    return;
  }
  level4 l(3);
  if (!l.rt) {
    state.SkipWithError(l.why.c_str());
    return;
  }
  bench::paint_list ui;
  gl.frame(l.rt->eng());  // builds the ground and scenery buffers
  std::vector<double> step, paint, draw;
  for (auto _ : state) {
    step.push_back(thread_cpu_ns([&] { l.rt->step(1.0 / 60); }));
    paint.push_back(thread_cpu_ns([&] { ui.make(l.rt->eng()); }));
    draw.push_back(thread_cpu_ns([&] { timed_drawing(gl, l.rt->eng()); }));
  }
  state.counters["step_ms"] = bench::median(step) / 1e6;
  state.counters["ui_list_ms"] = bench::median(paint) / 1e6;
  state.counters["draw_cpu_ms"] = bench::median(draw) / 1e6;
  state.counters["active_visuals"] = l.visuals;
}
BENCHMARK(BM_FrameLevel4HighMainThread)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace prowl

namespace prowl {
namespace {

// Resident and peak memory of this process, in MB (run this benchmark alone for the window's own).
std::pair<double, double> resident_mb() {
  std::ifstream status("/proc/self/status");
  double rss = 0, peak = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) rss = std::stod(line.substr(6)) / 1024;
    if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) / 1024;
  }
  return {rss, peak};
}

// The whole window game on SDL's offscreen driver at high quality: what it holds at the main
// menu, then in level 4 after a few seconds of play (counters in MB; wall time means nothing).
void BM_WindowMemoryMenuAndLevel(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (auto _ : state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("prowl-memory-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
      memory_log log;
      auto store = sqlite_store::open(dir / "profile.db", log);
      profile p(*store);
      for (auto [k, v] : {std::pair{&keys::Tutorial, 1},
                          {&keys::MainMenuAnim, 1},
                          {&keys::CurrentLevel, 4},
                          {&keys::totalLevels, 4},
                          {&keys::Quality, 3},
                          {&keys::Flag, 3}})
        p.set(*k, v);
      p.set(keys::Name, std::string("Swift"));
      store->flush();
    }
    window_options opt;
    opt.run.profile = dir / "profile.db";
    std::string why;
    std::stringstream err;
    int status = 0;
    auto game = window_game::open(opt, err, why, status);
    if (!game) {
      state.SkipWithError(("no window: " + why + err.str()).c_str());
      break;
    }
    const auto play = [&](double seconds) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      while (std::chrono::steady_clock::now() < end) game->frame();
    };
    play(7);
    const auto [menu, menu_peak] = resident_mb();
    game->eng().load_scene(1);
    play(1.5);
    for (const char* path :
         {"/Canvas/GameplayUI/BlackScreen/SkipStory", "/Canvas/GameplayUI/ObjectiveDialog/OkBtn"}) {
      if (scene_object* o = game->eng().active_scene().find(path)) game->eng().click(*o);
      play(1);
    }
    play(4);
    const auto [level, peak] = resident_mb();
    game->close();
    game.reset();
    std::filesystem::remove_all(dir);
    state.counters["menu_mb"] = menu;
    state.counters["level_mb"] = level;
    state.counters["peak_mb"] = std::max(peak, menu_peak);
  }
}
BENCHMARK(BM_WindowMemoryMenuAndLevel)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace prowl
