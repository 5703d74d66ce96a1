// The shipped content drawn offscreen: the main menu, the objective dialog of level 5 and a
// moment of play in level 4. Each region is checked against the colour the scene itself gives
// the object, so the test follows the content's layout instead of fixing coordinates.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/gl_renderer.h"
#include "frontend/ui_style.h"
#include "host/runtime.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "services/scratch_dir.h"
#include "window/window_support.h"

namespace prowl::testing {
namespace {

constexpr int W = 960, H = 540;

class ContentRender : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    win = open_offscreen(W, H, why);
    ASSERT_TRUE(win) << "no offscreen GL ES context: " << why;
    drawer = std::make_unique<frame_drawer>();
    runtime_options ro;
    ro.profile = dir / "profile.db";
    rt = std::make_unique<runtime>(ro);
  }
  void TearDown() override { rt.reset(); }

  void wait(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 30) rt->step(1.0 / 30);
  }
  scene_object& obj(const char* path) {
    scene_object* o = rt->eng().active_scene().find(path);
    if (!o) throw std::runtime_error(std::string("no object ") + path);
    return *o;
  }
  bool click_if_active(const char* path) {
    scene_object* o = rt->eng().active_scene().find(path);
    return o && o->active_in_hierarchy() && rt->eng().click(*o);
  }
  void draw() {
    drawer->draw(rt->eng(), view, nullptr, nullptr);
    pixels = read_frame(W, H);
  }
  vec3 at_canvas(vec2 c) const {
    ui_rect r = view.to_window({c.x, c.y, 0, 0});
    if (r.x < 0 || r.y < 0 || r.x >= W || r.y >= H) {
      ADD_FAILURE() << "canvas point " << c.x << ", " << c.y << " is off the frame";
      return {};
    }
    auto x = static_cast<std::size_t>(r.x),
         y = static_cast<std::size_t>(H - 1 - static_cast<int>(r.y));
    std::size_t i = (y * W + x) * 4;
    return {pixels[i] / 255.0F, pixels[i + 1] / 255.0F, pixels[i + 2] / 255.0F};
  }
  void expect_color(vec2 canvas_point, ui_color want, const char* what, float tolerance = 0.06F) {
    vec3 got = at_canvas(canvas_point);
    EXPECT_NEAR(got.x, want.r, tolerance) << what;
    EXPECT_NEAR(got.y, want.g, tolerance) << what;
    EXPECT_NEAR(got.z, want.b, tolerance) << what;
  }
  // A button's face shows its role's colour near its lower left corner (below the gloss, clear of
  // the rounded corner and the centred label).
  void expect_button(const char* path, button_state state = button_state::normal) {
    SCOPED_TRACE(path);
    scene_object& o = obj(path);
    ASSERT_TRUE(o.active_in_hierarchy());
    ui_rect r = o.get_component<rect_transform>()->screen_rect();
    auto* b = o.get_component<button>();
    ASSERT_NE(b, nullptr);
    button_look look = look_of(b->role, state);
    expect_color({r.x + 26, r.y + r.h * 0.22F}, look.fill, path);
  }
  // The icon was drawn, and the pixel at a point of its drawing (0..128, y down, as in
  // content/tools/icons) has the colour the drawing gives it there.
  // The last one drawn (on top) is checked.
  void expect_icon(const std::string& name, vec2 at, ui_color want, int count = 1) {
    SCOPED_TRACE(name);
    int found = 0;
    const auto& list = drawer->last_paint();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (const paint_cmd& c = *it; c.what == paint_cmd::kind::icon && c.name == name) {
        if (found++ > 0) continue;
        float side = std::min(c.rect.w, c.rect.h);
        vec2 o{c.rect.x + (c.rect.w - side) * 0.5F, c.rect.y + (c.rect.h - side) * 0.5F};
        // Drawings sit in their 128-pixel cell with 4 pixels of room each side.
        auto cell = [](float d) { return (4 + d * 120 / 128) / 128; };
        expect_color({o.x + side * cell(at.x), o.y + side * (1 - cell(at.y))}, want, name.c_str(),
                     0.09F);
      }
    EXPECT_GE(found, count);
  }
  // The card a dialog's contents sit on.
  const paint_cmd* card() const {
    for (const paint_cmd& c : drawer->last_paint())
      if (c.what == paint_cmd::kind::box && c.radius == radius::panel && c.rect.w < 1900) return &c;
    return nullptr;
  }
  // Most of a row near the top, below the banner, shows the environment's sky.
  void expect_sky() {
    vec3 sky = named_color(rt->graphics().sky_material, {0.45F, 0.65F, 0.9F});
    int match = 0, total = 0;
    for (float x = 5; x < 1915; x += 10, ++total) {
      vec3 c = at_canvas({x, 985});  // just below the banner strip
      match += std::abs(c.x - sky.x) < 0.06F && std::abs(c.y - sky.y) < 0.06F &&
               std::abs(c.z - sky.z) < 0.06F;
    }
    EXPECT_GT(match, total / 2) << "sky material '" << rt->graphics().sky_material << "'";
  }
  void start_level(int level) {
    profile p(rt->store());
    p.set(keys::Tutorial, 1);
    p.set(keys::CurrentLevel, level);
    rt->eng().open_scene(1);
    wait(1);
    click_if_active("/Canvas/GameplayUI/BlackScreen/SkipStory");
    wait(0.5);
  }

  std::unique_ptr<gl_window> win;
  std::unique_ptr<frame_drawer> drawer;
  scratch_dir dir;
  std::unique_ptr<runtime> rt;
  canvas_view view = canvas_view::fit(W, H);
  std::vector<uint8_t> pixels;
};

TEST_F(ContentRender, MainMenuShowsTheNameDialogThenTheMenu) {
  rt->eng().open_scene(0);
  wait(1);  // a fresh profile's opening, skipped
  ASSERT_TRUE(click_if_active("/Canvas/AnimItems/Skip"));
  wait(0.5);
  draw();
  // The dialog's card in the panel colour, its buttons in their roles' colours.
  const paint_cmd* c = card();
  ASSERT_NE(c, nullptr);
  expect_color({c->rect.center().x, c->rect.y + 20}, palette::panel, "dialog card");
  expect_button("/Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later");
  expect_icon("flag1", {64, 98}, hex_color("#d63a32"));
  ASSERT_TRUE(click_if_active("/Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later"));
  wait(0.5);
  draw();
  expect_button("/Canvas/MainMenuItems/PlayBtn");
  expect_button("/Canvas/MainMenuItems/QuestsBtn");
  EXPECT_NE(look_of(button_role::primary, button_state::normal).fill.g,
            look_of(button_role::secondary, button_state::normal).fill.g);
  // Every currency stands beside its symbol; the settings button is its gear.
  expect_icon("cash", {38, 64}, hex_color("#ffd35c"));
  expect_icon("gem", {44, 58}, hex_color("#1fa6d6"));
  expect_icon("settings", {64, 64}, hex_color("#5b6a78"));
  // The menu stands over the world: the old flat backdrop is gone and the sky shows.
  expect_sky();

  // A panel dims the menu behind it.
  vec3 before = at_canvas({30, 30});
  ASSERT_TRUE(click_if_active("/Canvas/MainMenuItems/UpgradesBtn"));
  wait(0.5);
  draw();
  vec3 after = at_canvas({30, 30});
  EXPECT_LT(after.x + after.y + after.z, (before.x + before.y + before.z) * 0.6F);
  // A fresh profile has no cash: the upgrade is drawn shut, though a press still answers.
  expect_button("/Canvas/MainMenuItems/UpgradePanel/HealthUpgrade", button_state::disabled);
  expect_icon("health", {64, 72}, hex_color("#ef4b4b"));
}

TEST_F(ContentRender, SkillShopShowsEachSkillWithItsIconAndLock) {
  rt->eng().open_scene(0);
  profile(rt->store()).set(keys::Tutorial, 1);
  profile(rt->store()).set(keys::MainMenuAnim, 1);    // the opening seen: the menu after the delay
  profile(rt->store()).set(keys::SkillLocked(2), 1);  // the second skill bought
  wait(6);
  click_if_active("/Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later");
  ASSERT_TRUE(click_if_active("/Canvas/MainMenuItems/SkillsBtn"));
  wait(0.5);
  draw();
  ASSERT_NE(card(), nullptr);
  expect_color({card()->rect.center().x, card()->rect.y + 20}, palette::panel, "shop card");
  expect_icon("skill1", {70, 64}, hex_color("#ffb43a"));
  expect_icon("skill5", {36, 66}, hex_color("#46c27a"));
  expect_icon("lock", {40, 100}, hex_color("#f5b82e"), 4);
  // The bought skill says so where its price stood; the others keep their gem and price.
  auto price_of = [&](const char* path) {
    ui_rect r = obj(path).get_component<rect_transform>()->screen_rect();
    std::string text;
    bool gem = false;
    for (const paint_cmd& c : drawer->last_paint()) {
      if (c.rect.center().x < r.x || c.rect.center().x > r.x + r.w || c.rect.center().y < r.y ||
          c.rect.center().y > r.y + r.h)
        continue;
      if (c.what == paint_cmd::kind::text) text = c.name;
      gem = gem || (c.what == paint_cmd::kind::icon && c.name == "gem");
    }
    return std::pair{text, gem};
  };
  EXPECT_EQ(price_of("/Canvas/SkillPanel/Skill2GemPrice"), std::pair(std::string("Owned"), false));
  EXPECT_EQ(price_of("/Canvas/SkillPanel/Skill3GemPrice"), std::pair(std::string("40"), true));
  // The title keeps clear of the card's top edge, which stops just under the banner's strip.
  const paint_cmd* title = nullptr;
  for (const paint_cmd& c : drawer->last_paint())
    if (c.what == paint_cmd::kind::text && c.name == "Skills") title = &c;
  ASSERT_NE(title, nullptr);
  EXPECT_GE(card()->rect.y + card()->rect.h - (title->rect.y + title->rect.h), spacing::l);
}

TEST_F(ContentRender, ObjectiveDialogOfLevelFive) {
  start_level(5);
  ASSERT_TRUE(obj("/Canvas/GameplayUI/ObjectiveDialog").active_in_hierarchy());
  draw();
  ASSERT_NE(card(), nullptr);
  expect_button("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
}

TEST_F(ContentRender, PlayInLevelFourShowsTheHudBarsAndTheSky) {
  start_level(4);
  click_if_active("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
  wait(1);
  ASSERT_TRUE(obj("/Canvas/GameplayUI/GameplayButtons").active_in_hierarchy());
  draw();
  // Bars: their own colour inside a dark track with a light frame.
  for (const char* path :
       {"/Canvas/GameplayUI/HUD/HealthBar", "/Canvas/GameplayUI/HUD/StaminaBar"}) {
    SCOPED_TRACE(path);
    scene_object& bar = obj(path);
    ui_rect r = bar.get_component<rect_transform>()->screen_rect();
    vec3 want = bar.get_component<bar_image>()->color;
    expect_color({r.x + r.h, r.y + r.h * 0.3F}, {want.x, want.y, want.z, 1}, "bar fill");
    expect_color({r.x - 1, r.center().y}, palette::track_edge, "bar frame", 0.12F);
  }
  expect_icon("health", {64, 72}, hex_color("#ef4b4b"));
  expect_icon("stamina", {62, 62}, hex_color("#ffd23c"));
  expect_icon("pause", {41, 64}, hex_color("#ffffff"));
  expect_sky();
}

// Snow falls in level 4: the counters' plates stay their own colour round the numbers, frame
// after frame, with no flake or tree showing through among them.
TEST_F(ContentRender, TheCountersStandOnSolidPlatesWhileItSnows) {
  start_level(4);
  click_if_active("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
  wait(1);
  for (int frame = 0; frame < 8; ++frame) {
    wait(0.2);
    draw();
    for (const char* path :
         {"/Canvas/GameplayUI/HUD/TargetBacking", "/Canvas/GameplayUI/HUD/BalanceBacking"}) {
      SCOPED_TRACE(path);
      ui_rect r = obj(path).get_component<rect_transform>()->screen_rect();
      // The ends of the plate, clear of its rounded corners and of what it holds.
      for (float dx : {14.0F, 24.0F, 34.0F, 44.0F})
        for (float y : {r.y + 16, r.center().y, r.y + r.h - 16}) {
          expect_color({r.x + dx, y}, palette::panel, "plate", 0.03F);
          expect_color({r.x + r.w - dx, y}, palette::panel, "plate", 0.03F);
        }
    }
  }
}

// A skill in use: its button's ring is lit where the refill has come (clockwise from twelve
// o'clock) and shaded where it has yet to come, and the button is whole again once refilled.
TEST_F(ContentRender, AUsedSkillSweepsItsRefillRoundTheButton) {
  profile(rt->store()).set(keys::SkillLocked(2), 1);
  start_level(4);
  click_if_active("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
  wait(1);
  scene_object& skill = obj("/Canvas/GameplayUI/GameplayButtons/Skill2");
  ASSERT_TRUE(rt->eng().click(skill));
  ui_rect r = skill.get_component<rect_transform>()->screen_rect();
  const float ring = std::min(r.w, r.h) * 0.5F - border_width * 0.5F;
  // The ring at a clock angle in degrees (0 at twelve, clockwise).
  auto ring_at = [&](float degrees) {
    float a = degrees * 3.14159265F / 180;
    return at_canvas({r.center().x + ring * std::sin(a), r.center().y + ring * std::cos(a)});
  };
  auto lit = [](vec3 c) { return std::abs(c.x - palette::gold.r) < 0.1F && c.x > 2.0F * c.z; };
  wait(5);  // a quarter of the 20 s refill
  draw();
  for (float deg : {30.0F, 60.0F}) EXPECT_TRUE(lit(ring_at(deg))) << deg << " degrees";
  for (float deg : {120.0F, 200.0F, 300.0F}) {
    vec3 c = ring_at(deg);
    EXPECT_LT(c.x, palette::gold.r * 0.6F) << deg << " degrees, still to refill";
  }
  wait(16);
  draw();
  for (float deg : {30.0F, 120.0F, 200.0F, 300.0F}) EXPECT_TRUE(lit(ring_at(deg))) << deg;
}

TEST_F(ContentRender, LevelFourShowsTheCheetahsCoatAndAnotherAfterASkinChange) {
  start_level(4);
  click_if_active("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
  wait(1);
  scene_object& player = obj("/CheetahRig/Player");
  // Count the pixels around the cheetah on screen that look like each coat.
  auto coat_pixels = [&](auto looks_like) {
    draw();
    view_setup v = choose_view(rt->eng());
    mat4 vp = mat4::perspective(v.fov, static_cast<float>(W) / H, 0.1F, 100) *
              mat4::look_at(v.eye, v.target, {0, 1, 0});
    vec3 n = vp.transform_point(player.position() + vec3{0, 0.6F, 0});
    int cx = static_cast<int>((n.x + 1) * 0.5F * W), cy = static_cast<int>((1 - n.y) * 0.5F * H);
    int count = 0;
    for (int y = cy - 40; y <= cy + 40; ++y)
      for (int x = cx - 25; x <= cx + 25; ++x) {
        std::size_t i = (static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4;
        float r = pixels[i] / 255.0F, g = pixels[i + 1] / 255.0F, b = pixels[i + 2] / 255.0F;
        count += looks_like(r, g, b);
      }
    return count;
  };
  auto gold = [](float r, float g, float b) { return r > g && g > b && r - b > 0.3F; };
  auto night = [](float r, float g, float b) { return b > r + 0.04F && r + g + b < 1.0F; };
  int gold_first = coat_pixels(gold);
  EXPECT_GT(gold_first, 60) << "the golden coat shows where the cheetah stands";
  // Its spots: near-black pixels among the gold.
  EXPECT_GT(coat_pixels([](float r, float g, float b) { return r + g + b < 0.6F && r >= b; }), 4)
      << "the coat is spotted";

  profile(rt->store()).set(keys::SelectedBus, 3);  // the night coat
  player.set_active(false);
  player.set_active(true);
  int gold_after = 0, night_after = 0;
  coat_pixels([&](float r, float g, float b) {
    gold_after += gold(r, g, b);
    night_after += night(r, g, b);
    return false;
  });
  EXPECT_LT(gold_after, gold_first / 5) << "the golden coat is gone";
  EXPECT_GT(night_after, 60) << "the night coat shows instead";
}

TEST_F(ContentRender, LevelFourDrawsTheGroundTilesInViewAndLeavesTheRestOut) {
  start_level(4);
  click_if_active("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
  wait(1);
  vec3 sky = named_color(rt->graphics().sky_material, {0.45F, 0.65F, 0.9F});
  auto tiles_at = [&](int quality) {
    rt->graphics().quality_level = quality;
    world_stats s = drawer->draw(rt->eng(), view, nullptr, nullptr);
    pixels = read_frame(W, H);
    // Below the horizon, left and right of the cheetah, the ground is there, not the sky.
    for (vec2 c : {vec2{500, 420}, vec2{1420, 420}}) {
      vec3 px = at_canvas(c);
      EXPECT_GT(std::abs(px.x - sky.x) + std::abs(px.y - sky.y) + std::abs(px.z - sky.z), 0.15F)
          << "quality " << quality << " at " << c.x << ", " << c.y;
    }
    return s;
  };
  world_stats high = tiles_at(3), low = tiles_at(1);
  EXPECT_GT(high.tiles_drawn, 0);
  EXPECT_GT(high.tiles_culled, 0) << "the tiles behind the camera are left out";
  EXPECT_LT(low.tiles_drawn, high.tiles_drawn) << "a shorter draw distance draws fewer tiles";
  EXPECT_LT(low.ground_triangles, high.ground_triangles);
}

// The GPU keeps what the scene draws: one environment's ground and scenery, not every one a
// player has been through.
TEST_F(ContentRender, OnlyTheEnvironmentDrawnKeepsItsGroundOnTheGpu) {
  start_level(4);
  click_if_active("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
  const char* envs[] = {"Snow", "Desert", "Forest"};
  for (const char* shown : envs) {
    SCOPED_TRACE(shown);
    for (const char* e : envs)
      obj((std::string("/Environments/") + e).c_str()).set_active(e == shown);
    draw();
    EXPECT_EQ(drawer->renderer().grounds_held(), 1U);
  }
}

}  // namespace
}  // namespace prowl::testing
