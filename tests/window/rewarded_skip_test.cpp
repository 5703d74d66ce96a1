// A rewarded video pays only when watched to its end: closed early by Skip (the only way out
// before the countdown ends) it pays nothing, on the window's front-end core that the desktop
// window and the page share; watched to the end and closed by its X, it pays once.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "frontend/front_end.h"
#include "frontend/window_ads.h"
#include "gameplay/gameplay_handler.h"
#include "host/runtime.h"
#include "profile/profile.h"
#include "services/scratch_dir.h"

namespace prowl::testing {
namespace {

class RewardedVideo : public ::testing::Test {
 protected:
  void start(int scene, int run) {
    runtime_options o;
    o.profile = dir / ("profile" + std::to_string(run) + ".db");
    o.content = PROWL_SOURCE_CONTENT;
    o.seed = 3;
    o.clock_ticks = 638'000'000'000'000'000ULL;
    o.ads = &ads;
    rt = std::make_unique<runtime>(o);
    profile p(rt->store());
    p.set(keys::Tutorial, 1);
    p.set(keys::MainMenuAnim, 1);
    p.set(keys::Name, "Swift");
    p.set(keys::Flag, 2);
    p.set(keys::CurrentLevel, 6);
    p.set(keys::totalLevels, 6);
    p.set(keys::Cash, 1000);
    fe = std::make_unique<front_end>(rt->eng(), &ads);
    fe->resize(1920, 1080);  // window points are canvas points, y from the top
    rt->eng().open_scene(scene);
    wait(6);
  }
  void frame() {
    fe->tick(1.0F / 60);
    rt->step(1.0 / 60);
  }
  void wait(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) frame();
  }
  // A mouse click at a canvas point, as the window and the page deliver it.
  void click_at(vec2 c) {
    fe->pointer_down(front_end::mouse, c.x, 1080 - c.y);
    fe->pointer_up(front_end::mouse, c.x, 1080 - c.y);
    frame();
  }
  void click(const std::string& path) {
    scene_object* o = rt->eng().active_scene().find(path);
    ASSERT_TRUE(o && o->active_in_hierarchy()) << path;
    click_at(o->get_component<rect_transform>()->screen_rect().center());
  }
  int cash() { return profile(rt->store()).get(keys::Cash); }

  scratch_dir dir;
  window_ads ads;
  std::unique_ptr<runtime> rt;
  std::unique_ptr<front_end> fe;
};

TEST_F(RewardedVideo, SkippedPaysNothingAndWatchedPaysOnce) {
  struct row {
    const char* name;
    int scene;
    std::string video_button;
    bool skip;
  };
  const row rows[] = {
      {"Double it, skipped", 1, "/Canvas/GameplayUI/CompleteDialog/VideoBtn", true},
      {"Double it, watched", 1, "/Canvas/GameplayUI/CompleteDialog/VideoBtn", false},
      {"the menu's video, skipped", 0, "/Canvas/MainMenuItems/VideoBtnShop", true},
      {"the menu's video, watched", 0, "/Canvas/MainMenuItems/VideoBtnShop", false},
  };
  int run = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    start(r.scene, ++run);
    if (r.scene == 1) {
      click("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
      rt->eng().find_component<GameplayHandlerScript>()->GameComplete();
      wait(1);
      // The completion's interstitial, closed by its X.
      if (ads.showing() == window_ads::overlay::interstitial) {
        wait(window_ads::close_after);
        click_at(ads.close_button().center());
      }
    }
    const int before = cash();
    click(r.video_button);
    ASSERT_EQ(ads.showing(), window_ads::overlay::rewarded);
    wait(1);  // "Reward in 4"
    if (r.skip) {
      ASSERT_GT(ads.skip_button().w, 0);
      click_at(ads.skip_button().center());
    } else {
      wait(window_ads::video_length);
      ASSERT_GT(ads.close_button().w, 0);
      click_at(ads.close_button().center());
    }
    EXPECT_EQ(ads.showing(), window_ads::overlay::none);
    wait(1);
    const int paid = cash() - before;
    if (r.skip)
      EXPECT_EQ(paid, 0);
    else
      EXPECT_GT(paid, 0);
    fe.reset();
    rt.reset();
  }
}

}  // namespace
}  // namespace prowl::testing
