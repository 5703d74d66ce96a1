// The interface's cost on the main thread at the main menu, per frame: working out the paint list
// (looks, icons, motion) on the CPU, and that plus handing it to GL (the software GL rasterizes on
// its own threads afterwards). Same-run references: one engine step of the menu, and a whole frame
// read back (world, interface and the wait for the pixels).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_runtime.h"
#include "engine/engine.h"
#include "frontend/gl_renderer.h"
#include "frontend/ui_painter.h"
#include "host/runtime.h"
#include "paint_list.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "window/window.h"

namespace prowl {
namespace {

constexpr int W = 1280, H = 720;

// The main menu as a returning player sees it: past the opening and the name dialog.
struct menu : bench::temp_runtime {
  menu()
      : temp_runtime("prowl-ui-bench", [](runtime& rt) {
          profile p(rt.store());
          p.set(keys::Tutorial, 1);
          p.set(keys::MainMenuAnim, 1);
          p.set(keys::Cash, 12500);
          rt.eng().open_scene(0);
          for (int i = 0; i < 6 * 60; ++i) rt.step(1.0 / 60);
          if (auto* later = rt.eng().active_scene().find(
                  "/Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later"))
            rt.eng().click(*later);
          for (int i = 0; i < 30; ++i) rt.step(1.0 / 60);
        }) {}
};

void BM_MenuUiPaintList(benchmark::State& state) {
  menu m;
  if (!m.rt) {
    state.SkipWithError(m.why.c_str());
    return;
  }
  bench::paint_list p;
  for (auto _ : state) {
    p.make(m.rt->eng());
    benchmark::DoNotOptimize(p.list.data());
  }
  state.counters["commands"] = static_cast<double>(p.list.size());
}
BENCHMARK(BM_MenuUiPaintList)->Unit(benchmark::kMicrosecond);

struct gl_context {
  std::unique_ptr<gl_window> win;
  std::string why;
  gl_context() { win = gl_window::open("Prowl bench", W, H, true, why); }
};

gl_context& context() {
  static gl_context c;
  return c;
}

void BM_MenuUiPaintAndSubmit(benchmark::State& state) {
  gl_context& gl = context();
  menu m;
  if (!gl.win || !m.rt) {
    state.SkipWithError((gl.why + m.why).c_str());
    return;
  }
  gl_renderer renderer;
  ui_painter painter(renderer);
  canvas_view view = canvas_view::fit(W, H);
  painter.draw(m.rt->eng(), view, nullptr, nullptr);  // the texts' textures made once
  for (auto _ : state) painter.draw(m.rt->eng(), view, nullptr, nullptr);
  unsigned char px[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  state.counters["commands"] = static_cast<double>(painter.last_paint().size());
  state.counters["draw_calls"] = painter.last_draw_calls();
}
BENCHMARK(BM_MenuUiPaintAndSubmit)->Unit(benchmark::kMicrosecond);

// References: the engine's own step of the menu, and a whole frame drawn and read back.
void BM_MenuEngineStep(benchmark::State& state) {
  menu m;
  if (!m.rt) {
    state.SkipWithError(m.why.c_str());
    return;
  }
  for (auto _ : state) m.rt->step(1.0 / 60);
}
BENCHMARK(BM_MenuEngineStep)->Unit(benchmark::kMicrosecond);

void BM_MenuWholeFrameReadBack(benchmark::State& state) {
  gl_context& gl = context();
  menu m;
  if (!gl.win || !m.rt) {
    state.SkipWithError((gl.why + m.why).c_str());
    return;
  }
  frame_drawer drawer;
  canvas_view view = canvas_view::fit(W, H);
  for (auto _ : state) {
    drawer.draw(m.rt->eng(), view, nullptr, nullptr);
    unsigned char px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    benchmark::DoNotOptimize(px);
  }
}
BENCHMARK(BM_MenuWholeFrameReadBack)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace prowl
