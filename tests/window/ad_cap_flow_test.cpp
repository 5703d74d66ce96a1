// The interstitial frequency cap ages while the game runs, on both front ends: the headless
// runtime's step and the window's front-end core. With a 180 s cap, a pause 60 s after a shown
// interstitial shows none, and a pause 260 s after it shows one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/engine.h"
#include "engine/scene.h"
#include "frontend/front_end.h"
#include "frontend/window_ads.h"
#include "host/runtime.h"
#include "profile/profile.h"
#include "services/scratch_dir.h"

namespace prowl::testing {
namespace {

constexpr const char* pause_btn = "/Canvas/GameplayUI/GameplayButtons/PauseBtn";
constexpr const char* resume_btn = "/Canvas/GameplayUI/PauseDialog/Resume";

// Level 6 from a profile past the first run, on either path.
class AdCapFlow : public ::testing::TestWithParam<bool> {
 protected:
  bool window() const { return GetParam(); }

  void SetUp() override {
    runtime_options o;
    o.profile = dir / "profile.db";
    o.content = PROWL_SOURCE_CONTENT;
    o.seed = 3;
    o.clock_ticks = 638'000'000'000'000'000ULL;
    if (window()) o.ads = &wads;
    rt = std::make_unique<runtime>(o);
    profile p(rt->store());
    for (auto [k, v] : {std::pair{&keys::Tutorial, 1},
                        {&keys::MainMenuAnim, 1},
                        {&keys::CurrentLevel, 6},
                        {&keys::totalLevels, 6}})
      p.set(*k, v);
    if (window()) fe = std::make_unique<front_end>(rt->eng(), &wads);
    rt->eng().open_scene(1);
    wait(2);
  }

  void frame() {
    if (fe) fe->tick(static_cast<float>(dt));
    rt->step(dt);
  }
  void wait(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) frame();
  }
  void click(const char* path) {
    scene_object* o = rt->eng().active_scene().find(path);
    ASSERT_TRUE(o && o->active_in_hierarchy()) << path;
    ASSERT_TRUE(rt->eng().click(*o)) << path;
    frame();
  }
  // Pauses, reports whether an interstitial came up, puts it away and resumes.
  bool pause_shows_one() {
    const std::size_t before = shown();
    click(pause_btn);
    const bool came = shown() > before;
    if (came) shown_at = rt->eng().unscaled_time();
    if (window() && wads.showing() == window_ads::overlay::interstitial) {
      wait(window_ads::close_after + 0.1);
      wads.press(wads.close_button().center());
      frame();
    }
    click(resume_btn);
    return came;
  }
  std::size_t shown() const {
    const auto& calls = window() ? wads.calls() : rt->ads().calls();
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), "interstitial"));
  }

  // Seconds since the last interstitial came up.
  double since_shown() const { return rt->eng().unscaled_time() - shown_at; }

  static constexpr double dt = 1.0 / 30;
  double shown_at = 0;
  scratch_dir dir;
  window_ads wads;
  std::unique_ptr<runtime> rt;
  std::unique_ptr<front_end> fe;
};

TEST_P(AdCapFlow, APauseSoonAfterAnInterstitialShowsNoneAndALaterOneDoes) {
  // Long enough in the briefing that the first pause of the session may show one.
  wait(200);
  click("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
  ASSERT_TRUE(pause_shows_one());
  wait(60 - since_shown());
  EXPECT_FALSE(pause_shows_one()) << "60 s after the last one";
  wait(260 - since_shown());
  EXPECT_TRUE(pause_shows_one()) << "260 s after the last one";
}

INSTANTIATE_TEST_SUITE_P(BothFrontEnds, AdCapFlow, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Window" : "Headless"; });

}  // namespace
}  // namespace prowl::testing
