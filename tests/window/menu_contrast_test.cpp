// Every word on the main menu reads against what lies behind it (4.5:1 at least), whatever sky
// the last level left behind it: each label is drawn with and without its words, and the words'
// own colour is measured against the pixels they cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "frontend/frame.h"
#include "frontend/front_end.h"
#include "frontend/ui_style.h"
#include "host/runtime.h"
#include "profile/counts.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "services/scratch_dir.h"
#include "window/window_support.h"

namespace prowl::testing {
namespace {

constexpr int W = 960, H = 540;

float channel(float c) {
  return c <= 0.03928F ? c / 12.92F : std::pow((c + 0.055F) / 1.055F, 2.4F);
}
float luminance(const uint8_t* p) {
  return 0.2126F * channel(p[0] / 255.0F) + 0.7152F * channel(p[1] / 255.0F) +
         0.0722F * channel(p[2] / 255.0F);
}
float contrast(float a, float b) { return (std::max(a, b) + 0.05F) / (std::min(a, b) + 0.05F); }

struct menu_after_level {
  std::unique_ptr<gl_window> win;
  std::unique_ptr<frame_drawer> drawer;  // made once the GL context is there
  scratch_dir dir;
  std::unique_ptr<runtime> rt;
  canvas_view view = canvas_view::fit(W, H);

  explicit menu_after_level(int env) {
    std::string why;
    win = open_offscreen(W, H, why);
    if (!win) return;
    drawer = std::make_unique<frame_drawer>();
    runtime_options ro;
    ro.profile = dir / "profile.db";
    rt = std::make_unique<runtime>(ro);
    profile p(rt->store());
    for (auto [k, v] : {std::pair{&keys::Tutorial, 1},
                        {&keys::MainMenuAnim, 1},
                        {&keys::Flag, 3},
                        {&keys::TotalEnv, 3},
                        {&keys::ENV, env},
                        {&keys::Cash, 12500}})
      p.set(*k, v);
    p.set(keys::Name, "Swift");
    // A level in the environment, then home: the menu keeps what the level set up.
    rt->eng().open_scene(1);
    step(1);
    rt->eng().open_scene(0);
    step(6);
  }
  ~menu_after_level() {
    rt.reset();
    drawer.reset();
  }
  void step(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 30) rt->step(1.0 / 30);
  }
  std::vector<uint8_t> frame(const front_end* input = nullptr) {
    drawer->draw(rt->eng(), view, input, nullptr);
    return read_frame(W, H);
  }
};

// The worst contrast of a label's words (the 5th percentile over the pixels they change), or
// -1 when drawing them changes nothing on screen (hidden under something else).
float words_contrast(menu_after_level& m, text_label& t) {
  const std::vector<uint8_t> with = m.frame();
  t.set_enabled(false);
  const std::vector<uint8_t> without = m.frame();
  t.set_enabled(true);
  ui_rect r = m.view.to_window(t.object().get_component<rect_transform>()->screen_rect());
  const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(W, static_cast<int>(r.x + r.w));
  const int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(H, static_cast<int>(r.y + r.h));
  // The words' own colour: the pixel they change most.
  std::vector<std::size_t> changed;
  std::size_t core = 0;
  int most = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::size_t i = (static_cast<std::size_t>(H - 1 - y) * W + x) * 4;
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(with[i + c] - without[i + c]);
      if (d < 40) continue;
      changed.push_back(i);
      if (d > most) most = d, core = i;
    }
  if (changed.size() < 10) return -1;
  const float ink = luminance(&with[core]);
  std::vector<float> ratios;
  for (std::size_t i : changed) ratios.push_back(contrast(ink, luminance(&without[i])));
  std::sort(ratios.begin(), ratios.end());
  return ratios[ratios.size() / 20];
}

TEST(MenuContrast, EveryWordOnTheMenuReadsAfterEachEnvironment) {
  for (int env = 1; env <= prowl::counts::environments; ++env) {
    SCOPED_TRACE("after environment " + std::to_string(env));
    menu_after_level m(env);
    ASSERT_TRUE(m.win) << "no offscreen GL ES context";
    scene_object* items = m.rt->eng().active_scene().find("/Canvas/MainMenuItems");
    ASSERT_TRUE(items && items->active_in_hierarchy());
    int measured = 0;
    std::vector<text_label*> labels;
    std::vector<scene_object*> todo{items};
    while (!todo.empty()) {
      scene_object* o = todo.back();
      todo.pop_back();
      if (!o->active_in_hierarchy()) continue;
      // Words on the world, not on a button's own face (whose colours the next test holds).
      if (auto* t = o->get_component<text_label>();
          t && t->enabled() && !t->text.empty() && !o->get_component<button>())
        labels.push_back(t);
      for (scene_object* c : o->children()) todo.push_back(c);
    }
    for (text_label* t : labels) {
      const float c = words_contrast(m, *t);
      if (c < 0) continue;
      ++measured;
      EXPECT_GE(c, 4.5F) << t->object().path() << " \"" << t->text << "\"";
    }
    EXPECT_GE(measured, 6) << "the menu's words were not found on screen";
  }
}

// The focus ring reads wherever a button stands, after every environment: the pixels it changes by
// 3:1 or more (against the same frame without it) cover at least twice the button's outline, as
// a two-pixel-thick line round it would. Held on the menu's middle, its bottom row over the
// world and its top corner.
TEST(MenuContrast, TheFocusRingReadsOnEveryEnvironment) {
  const std::string I = "/Canvas/MainMenuItems/";
  for (int env = 1; env <= 3; ++env) {
    SCOPED_TRACE("after environment " + std::to_string(env));
    menu_after_level m(env);
    ASSERT_TRUE(m.win) << "no offscreen GL ES context";
    front_end fe(m.rt->eng(), nullptr);
    fe.resize(W, H);
    fe.key_down(key::down);  // the ring shows, on Play
    // The arrows that lead from Play to each button, found by following the focus's moves.
    std::map<const scene_object*, std::vector<key>> way{{fe.focused_button(), {}}};
    std::vector<const scene_object*> todo{fe.focused_button()};
    const key arrows[] = {key::left, key::right, key::down, key::up};
    while (!todo.empty()) {
      const scene_object* at = todo.front();
      todo.erase(todo.begin());
      for (int d = 0; d < 4; ++d)
        if (const scene_object* n = fe.focus_neighbour(*at, d); n && !way.count(n)) {
          way[n] = way[at];
          way[n].push_back(arrows[d]);
          todo.push_back(n);
        }
    }
    for (const char* name : {"PlayBtn", "Mode1", "SettingsBtn"}) {
      SCOPED_TRACE(name);
      const scene_object* target = m.rt->eng().active_scene().find(I + name);
      ASSERT_TRUE(target && way.count(target)) << "the arrows do not reach it";
      front_end keys(m.rt->eng(), nullptr);  // a fresh start on Play, then the way there
      keys.resize(W, H);
      keys.key_down(key::down);
      for (key k : way[target]) keys.key_down(k);
      ASSERT_EQ(keys.focused_button(), target);
      m.step(0.1);
      const std::vector<uint8_t> with = m.frame(&keys), without = m.frame();
      int reads = 0;
      for (std::size_t i = 0; i + 3 < with.size(); i += 4)
        if (contrast(luminance(&with[i]), luminance(&without[i])) >= 3) ++reads;
      const ui_rect r = m.view.to_window(target->get_component<rect_transform>()->screen_rect());
      EXPECT_GE(reads, 2 * 2 * (r.w + r.h)) << "the ring changes too little by 3:1";
    }
  }
}

float luminance(ui_color c) {
  return 0.2126F * channel(c.r) + 0.7152F * channel(c.g) + 0.0722F * channel(c.b);
}

TEST(MenuContrast, EveryButtonCaptionReadsOnItsFace) {
  for (button_role role : {button_role::primary, button_role::secondary, button_role::danger})
    for (button_state state : {button_state::normal, button_state::hover, button_state::pressed}) {
      const button_look l = look_of(role, state);
      EXPECT_GE(contrast(luminance(l.text), luminance(l.fill)), 4.5F)
          << static_cast<int>(role) << " " << static_cast<int>(state);
    }
}

}  // namespace
}  // namespace prowl::testing
