// The cards the shipped dialogs are drawn on, at a desktop window's shape, a phone's landscape
// and a tablet's: the Back and Close buttons that float beside a card never lie on it, and the
// completion card keeps below the balances along the top (and the "+N" a doubled reward shows
// there) with its More games inside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene.h"
#include "frontend/ui_paint.h"
#include "frontend/ui_style.h"
#include "host/runtime.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "screen/ui_layout.h"
#include "services/scratch_dir.h"

namespace prowl::testing {
namespace {

bool overlap(const ui_rect& a, const ui_rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool within(const ui_rect& inner, const ui_rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
std::string str(const ui_rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
         " x " + std::to_string(r.h) + ")";
}

struct shipped {
  scratch_dir dir;
  std::unique_ptr<runtime> rt;
  interface_fonts fonts;
  ui_motion motion;

  explicit shipped(int scene) {
    runtime_options o;
    o.profile = dir / "profile.db";
    o.content = PROWL_SOURCE_CONTENT;
    rt = std::make_unique<runtime>(o);
    profile p(rt->store());
    for (auto [k, v] : {std::pair{&keys::Tutorial, 1},
                        {&keys::MainMenuAnim, 1},
                        {&keys::Flag, 3},
                        {&keys::totalLevels, 6},
                        {&keys::CurrentLevel, 6}})
      p.set(*k, v);
    p.set(keys::Name, "Swift");
    rt->eng().open_scene(scene);
    step(6);  // the menu's opening has played
    std::string why;
    fonts = interface_fonts::load(std::filesystem::path(PROWL_SOURCE_CONTENT) / "fonts", why);
  }
  void step(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 30) rt->step(1.0 / 30);
  }
  scene_object& obj(const std::string& path) {
    scene_object* o = rt->eng().active_scene().find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  ui_rect rect(const std::string& path) {
    return obj(path).get_component<rect_transform>()->screen_rect();
  }
  // The card of the topmost dialog: the panel box drawn right after the dim over the screen.
  ui_rect card() {
    std::vector<paint_cmd> list;
    for (int i = 0; i < 20; ++i) {  // settled: it has come in
      rt->step(1.0 / 30);
      paint_scene(rt->eng(), fonts, {}, motion, list);
    }
    const ui_rect screen = rt->eng().canvas().rect();
    ui_rect found{};
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
      if (list[i].what == paint_cmd::kind::box && list[i].rect.w == screen.w &&
          list[i].rect.h == screen.h && list[i + 1].what == paint_cmd::kind::box &&
          list[i + 1].radius == radius::panel)
        found = list[i + 1].rect;
    return found;
  }
};

// 1280x720 has the desktop's canvas; 844x390 is a phone held sideways (its notch's margins too).
constexpr std::pair<int, int> shapes[] = {{1280, 720}, {844, 390}, {2340, 1080}, {1920, 1440}};

TEST(DialogCards, BackAndCloseFloatBesideTheCardAtEveryShape) {
  const std::string I = "/Canvas/MainMenuItems/";
  // The menu button that opens a dialog, the dialog and the corner button that leaves it.
  const std::tuple<const char*, const char*, const char*> dialogs[] = {
      {"LevelsBtn", "/Canvas/LevelPanel", "Back"},
      {"SkillsBtn", "/Canvas/SkillPanel", "Back"},
      {"QuestsBtn", "/Canvas/QuestPanel", "Close"},
      {"GiftBtn", "/Canvas/GiftDialog", "Close"},
      {"SettingsBtn", "/Canvas/MainMenuItems/SettingsPanel", "Close"},
      {"UpgradesBtn", "/Canvas/MainMenuItems/UpgradePanel", "Close"},
  };
  for (auto [sw, sh] : shapes) {
    for (auto [open, dialog, leave] : dialogs) {
      const std::string at = std::to_string(sw) + "x" + std::to_string(sh) + " " + dialog;
      SCOPED_TRACE(at);
      shipped s(0);
      s.rt->eng().set_canvas(canvas_frame::for_screen(sw, sh));
      ASSERT_TRUE(s.rt->eng().click(s.obj(I + open)));
      s.step(0.5);
      ASSERT_TRUE(s.obj(dialog).active_in_hierarchy());
      const ui_rect card = s.card();
      ASSERT_GT(card.w, 0) << "no card drawn";
      const ui_rect button = s.rect(std::string(dialog) + "/" + leave);
      EXPECT_FALSE(overlap(card, button)) << leave << " " << str(button) << " on " << str(card);
    }
  }
}

TEST(DialogCards, TheCompletionCardKeepsBelowTheBalancesWithMoreGamesInside) {
  const std::string ui = "/Canvas/GameplayUI", dialog = ui + "/CompleteDialog";
  for (auto [sw, sh] : shapes) {
    SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh));
    shipped s(1);
    s.rt->eng().set_canvas(canvas_frame::for_screen(sw, sh));
    s.obj(dialog).set_active(true);
    const ui_rect card = s.card();
    ASSERT_GT(card.w, 0) << "no card drawn";
    for (const char* top : {"HUD/BalanceBacking", "HUD/CashText", "HUD/CashGain"}) {
      const ui_rect r = s.rect(ui + "/" + top);
      EXPECT_FALSE(overlap(card, r)) << top << " " << str(r) << " under " << str(card);
    }
    for (const char* inside : {"MoreGame", "LinkNote", "Home", "VideoBtn"}) {
      const ui_rect r = s.rect(dialog + "/" + inside);
      EXPECT_TRUE(within(r, card)) << inside << " " << str(r) << " outside " << str(card);
    }
  }
}

}  // namespace
}  // namespace prowl::testing
