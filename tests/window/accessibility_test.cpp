// The accessibility settings on the shipped game: the largest text size draws texts larger and
// each still inside its box, reduced motion takes the shake out of a blow and the slide out of a
// dialog, a left hand gets the stick on the right; each choice is made on the settings' card and
// holds after a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "frontend/gl_renderer.h"
#include "frontend/ui_paint.h"
#include "frontend/ui_style.h"
#include "gameplay/gameplay_handler.h"
#include "host/runtime.h"
#include "menu/access_settings.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "services/scratch_dir.h"

namespace prowl::testing {
namespace {

constexpr const char* menu_items = "/Canvas/MainMenuItems";
constexpr const char* access_panel = "/Canvas/MainMenuItems/SettingsPanel/AccessPanel";

class Accessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    fonts = interface_fonts::load(std::filesystem::path(PROWL_SOURCE_CONTENT) / "fonts", why);
    ASSERT_TRUE(fonts.text && fonts.display) << why;
    open();
    profile p(rt->store());
    p.set(keys::Tutorial, 1);
    p.set(keys::MainMenuAnim, 1);
    p.set(keys::Name, std::string("Swift"));
    p.set(keys::Flag, 3);
    rt->eng().open_scene(0);
    wait(6);  // the menu's opening plays out
  }
  // A session on the test's profile file (again: the game restarted).
  void open() {
    rt.reset();
    runtime_options o;
    o.profile = dir / "profile.db";
    o.content = PROWL_SOURCE_CONTENT;
    o.clock_ticks = 638'000'000'000'000'000ULL;
    rt = std::make_unique<runtime>(o);
    rt->read_settings();
    rt->eng().set_canvas(canvas_frame::for_screen(1920, 1080));
  }
  void wait(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) rt->step(1.0 / 60);
  }
  scene_object& obj(const std::string& path) {
    scene_object* o = rt->eng().active_scene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  AccessSettings& settings() { return *obj(access_panel).get_component<AccessSettings>(); }
  std::vector<paint_cmd> paint() {
    std::vector<paint_cmd> list;
    paint_scene(rt->eng(), fonts, pointer, motion, list);
    return list;
  }
  // Into level play past the objective.
  void into_level() {
    rt->eng().load_scene(1);
    wait(2.5);
    if (scene_object* story =
            rt->eng().active_scene().find("/Canvas/GameplayUI/BlackScreen/SkipStory");
        story && story->active_in_hierarchy()) {
      rt->eng().click(*story);
      wait(1);
    }
    if (scene_object* ok =
            rt->eng().active_scene().find("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
        ok && ok->active_in_hierarchy())
      rt->eng().click(*ok);
    wait(1);
  }
  float centre_x(const std::string& path) {
    return obj(path).get_component<rect_transform>()->screen_rect().center().x;
  }

  scratch_dir dir;
  interface_fonts fonts;
  ui_pointer_state pointer;
  ui_motion motion;
  std::unique_ptr<runtime> rt;
};

TEST_F(Accessibility, TheLargestTextIsLargerWhereItHasRoomAndAlwaysInsideItsBox) {
  // The screens with the most words: the menu, the settings and their card, the upgrades.
  const std::vector<std::vector<std::string>> screens = {
      {}, {"/SettingsPanel"}, {"/SettingsPanel", "/SettingsPanel/AccessPanel"}, {"/UpgradePanel"}};
  for (const auto& shown : screens) {
    for (const auto& p : shown) obj(menu_items + p).set_active(true);
    wait(0.5);
    // Each text (by its words and how many times they were drawn before), at the designed size
    // and at the largest.
    std::map<std::pair<std::string, int>, float> designed;
    std::map<std::string, int> seen;
    settings().SelectTextSize(1);
    for (const paint_cmd& c : paint())
      if (c.what == paint_cmd::kind::text) designed[{c.name, seen[c.name]++}] = c.size;
    settings().SelectTextSize(3);
    seen.clear();
    int grown = 0, texts = 0;
    for (const paint_cmd& c : paint()) {
      if (c.what != paint_cmd::kind::text || !c.font) continue;
      ++texts;
      const auto at = designed.find({c.name, seen[c.name]++});
      ASSERT_NE(at, designed.end()) << c.name << " is drawn only at the largest size";
      EXPECT_GE(c.size, at->second) << c.name;
      if (c.size > at->second * 1.1F) ++grown;
      const text_font::extent e = c.font->measure(c.name, c.size, c.one_line ? 0 : c.rect.w);
      EXPECT_LE(e.w, c.rect.w + 0.5F) << c.name << " at " << c.size;
      EXPECT_LE(e.h, c.rect.h + 0.5F) << c.name << " at " << c.size;
    }
    EXPECT_GT(grown, texts / 4) << "most texts with room grow (" << grown << " of " << texts
                                << ") with " << shown.size() << " panels open";
    for (const auto& p : shown) obj(menu_items + p).set_active(false);
  }
}

TEST_F(Accessibility, ReducedMotionTakesTheShakeOutOfABlowAndTheSlideOutOfADialog) {
  // A dialog's card: where it is on its first frame and once it has come in.
  auto card_y = [&](bool settled) {
    // Painted every frame, as a window paints: the painter sees the card appear.
    auto frames = [&](int n) {
      std::vector<paint_cmd> list;
      for (int i = 0; i < n; ++i) {
        rt->step(1.0 / 60);
        list = paint();
      }
      return list;
    };
    obj(std::string(menu_items) + "/StatsPanel").set_active(false);
    frames(10);
    obj(std::string(menu_items) + "/StatsPanel").set_active(true);
    for (const paint_cmd& c : frames(settled ? 40 : 1))
      if (c.what == paint_cmd::kind::box && c.radius == radius::panel) return c.rect.y;
    ADD_FAILURE() << "no card";
    return 0.0F;
  };
  EXPECT_GT(std::abs(card_y(false) - card_y(true)), 10) << "the card slides in";
  settings().SelectMotion(1);
  EXPECT_NEAR(card_y(false), card_y(true), 0.01) << "the card only fades in";
  obj(std::string(menu_items) + "/StatsPanel").set_active(false);

  // A blow in play shakes the view, eye and aim together, unless motion is reduced.
  auto shake_after_blow = [&] {
    auto* game = rt->eng().find_component<GameplayHandlerScript>();
    game->DamageCall(1);
    rt->step(1.0 / 60);
    const view_setup shaken = choose_view(rt->eng());
    graphics_settings& g = rt->eng().graphics();
    const float was = std::exchange(g.shake, 0.0F);
    const view_setup still = choose_view(rt->eng());
    g.shake = was;
    EXPECT_NEAR((shaken.target - shaken.eye).x, (still.target - still.eye).x, 1e-4);
    return (shaken.eye - still.eye).length();
  };
  settings().SelectMotion(0);
  into_level();
  EXPECT_GT(shake_after_blow(), 0.01F);
  wait(1);
  rt->eng().graphics().reduced_motion = true;
  EXPECT_EQ(shake_after_blow(), 0.0F);
}

TEST_F(Accessibility, ALeftHandGetsTheStickOnTheRightAndTheChoicesHoldAfterARestart) {
  const std::string buttons = "/Canvas/GameplayUI/GameplayButtons";
  into_level();
  EXPECT_LT(centre_x(buttons + "/JoystickArea"), 960);
  EXPECT_GT(centre_x(buttons + "/Skill1"), 960);

  rt->eng().load_scene(0);
  wait(2);
  settings().SelectStick(1);
  settings().SelectTextSize(3);
  settings().SelectMotion(1);
  open();  // the game closed and started again
  EXPECT_FLOAT_EQ(rt->eng().graphics().text_scale, text_scale_for(3));
  EXPECT_TRUE(rt->eng().graphics().reduced_motion);
  rt->eng().open_scene(0);
  wait(2);
  into_level();
  EXPECT_GT(centre_x(buttons + "/JoystickArea"), 960) << "the stick on the right";
  EXPECT_LT(centre_x(buttons + "/Skill1"), 960) << "the skills on the left";
  EXPECT_LT(centre_x(buttons + "/PickBtn"), 960);
  EXPECT_GT(centre_x(buttons + "/PauseBtn"), 960) << "the top bar stays";
}

}  // namespace
}  // namespace prowl::testing
