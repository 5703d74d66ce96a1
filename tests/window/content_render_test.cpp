// The shipped content drawn offscreen: the main menu, the objective dialog of level 5 and a
// moment of play in level 4. Each region is checked against the colour the scene itself gives
// the object, so the test follows the content's layout instead of fixing coordinates.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/runtime.h"
#include "profile/keys.h"
#include "profile/profile.h"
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
    dir = std::filesystem::path(::testing::TempDir()) /
          ("prowl-content-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    runtime_options ro;
    ro.profile = dir / "profile.db";
    rt = std::make_unique<runtime>(ro);
  }
  void TearDown() override {
    rt.reset();
    std::filesystem::remove_all(dir);
  }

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
    auto x = static_cast<std::size_t>(r.x),
         y = static_cast<std::size_t>(H - 1 - static_cast<int>(r.y));
    std::size_t i = (y * W + x) * 4;
    return {pixels[i] / 255.0F, pixels[i + 1] / 255.0F, pixels[i + 2] / 255.0F};
  }
  // The image's colour shows near the bottom-left corner of its filled part (away from centred
  // text).
  void expect_image(const char* path) {
    SCOPED_TRACE(path);
    scene_object& o = obj(path);
    ASSERT_TRUE(o.active_in_hierarchy());
    auto* img = o.get_component<bar_image>();
    ASSERT_NE(img, nullptr);
    ui_rect r = o.get_component<rect_transform>()->screen_rect();
    vec3 got = at_canvas({r.x + r.w * img->fill() * 0.06F + 3, r.y + r.h * 0.12F + 3});
    vec3 want = img->color;
    if (auto* b = o.get_component<button>(); b && !b->interactable)
      return;  // greyed: checked elsewhere
    EXPECT_NEAR(got.x, want.x, 0.06F);
    EXPECT_NEAR(got.y, want.y, 0.06F);
    EXPECT_NEAR(got.z, want.z, 0.06F);
  }
  // Most of the top edge of the frame shows the environment's sky.
  void expect_sky() {
    vec3 sky = named_color(rt->graphics().sky_material, {0.45F, 0.65F, 0.9F});
    int match = 0, total = 0;
    for (float x = 5; x < 1915; x += 10, ++total) {
      vec3 c = at_canvas({x, 1076});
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
  std::filesystem::path dir;
  std::unique_ptr<runtime> rt;
  canvas_view view = canvas_view::fit(W, H);
  std::vector<uint8_t> pixels;
};

TEST_F(ContentRender, MainMenuShowsTheNameDialogThenTheMenu) {
  rt->eng().open_scene(0);
  wait(6);  // the opening delay
  draw();
  expect_image("/Canvas/MainMenuItems/Flags/Flag0/NameDialog");
  expect_image("/Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later");
  ASSERT_TRUE(click_if_active("/Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later"));
  wait(0.5);
  draw();
  expect_image("/Canvas/MainMenuItems/PlayBtn");
  expect_image("/Canvas/MainMenuItems/SettingsBtn");
}

TEST_F(ContentRender, ObjectiveDialogOfLevelFive) {
  start_level(5);
  ASSERT_TRUE(obj("/Canvas/GameplayUI/ObjectiveDialog").active_in_hierarchy());
  draw();
  expect_image("/Canvas/GameplayUI/ObjectiveDialog");
  expect_image("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
}

TEST_F(ContentRender, PlayInLevelFourShowsTheHudBarsAndTheSky) {
  start_level(4);
  click_if_active("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
  wait(1);
  ASSERT_TRUE(obj("/Canvas/GameplayUI/GameplayButtons").active_in_hierarchy());
  draw();
  expect_image("/Canvas/GameplayUI/HUD/HealthBar");
  expect_image("/Canvas/GameplayUI/HUD/StaminaBar");
  expect_image("/Canvas/GameplayUI/GameplayButtons/PauseBtn");
  expect_sky();
}

}  // namespace
}  // namespace prowl::testing
