// The overlays the front end draws itself (the keys' help, the quit question, the save notice, the
// ads) follow the player's text size as the scene's labels do: at the largest step their texts
// are larger where the box has room, and each still inside its box.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "frontend/frame.h"
#include "frontend/front_end.h"
#include "frontend/window_ads.h"
#include "host/runtime.h"
#include "platform/graphics.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "services/scratch_dir.h"
#include "window/window_support.h"

namespace prowl::testing {
namespace {

class OverlayText : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    win = open_offscreen(480, 270, why);
    ASSERT_TRUE(win) << "no offscreen GL ES context: " << why;
    drawer = std::make_unique<frame_drawer>();  // needs the context
    runtime_options o;
    o.profile = dir / "profile.db";
    o.content = PROWL_SOURCE_CONTENT;
    o.clock_ticks = 638'000'000'000'000'000ULL;
    o.ads = &ads;
    rt = std::make_unique<runtime>(o);
    profile p(rt->store());
    p.set(keys::Tutorial, 1);
    p.set(keys::MainMenuAnim, 1);
    p.set(keys::Name, std::string("Swift"));
    p.set(keys::Flag, 3);
    fe = std::make_unique<front_end>(rt->eng(), &ads);
    fe->resize(1920, 1080);
    ads.set_canvas(rt->eng().canvas());
    rt->eng().open_scene(0);
    for (int i = 0; i < 6 * 60; ++i) {
      fe->tick(1.0F / 60);
      rt->step(1.0 / 60);
    }
  }

  // The overlay's texts (by what they say) drawn at a text-size step.
  std::map<std::string, paint_cmd> drawn(int step, const std::vector<std::string>& names) {
    rt->eng().graphics().text_scale = text_scale_for(step);
    drawer->draw(rt->eng(), canvas_view::fit(480, 270), fe.get(), &ads);
    std::map<std::string, paint_cmd> got;
    for (const paint_cmd& c : drawer->last_paint())
      if (c.what == paint_cmd::kind::text)
        for (const std::string& n : names)
          if (c.name == n) got[n] = c;
    return got;
  }

  // At step 3 each text is at least its step-1 size and inside its box wherever it grew; the ones
  // in `grow` (whose boxes have room) are drawn larger.
  void expect_grown(const std::string& overlay, const std::vector<std::string>& names,
                    const std::vector<std::string>& grow) {
    auto small = drawn(1, names), large = drawn(3, names);
    for (const std::string& n : names) {
      ASSERT_TRUE(small.count(n) && large.count(n)) << overlay << ": \"" << n << "\" not drawn";
      const paint_cmd &a = small[n], &b = large[n];
      EXPECT_TRUE(a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.w == b.rect.w &&
                  a.rect.h == b.rect.h)
          << overlay << ": \"" << n << "\" moved";
      EXPECT_GE(b.size, a.size) << overlay << ": " << n;
      if (b.size > a.size) {
        const text_font::extent e = b.font->measure(n, b.size, b.one_line ? 0 : b.rect.w);
        EXPECT_LE(e.w, b.rect.w) << overlay << ": \"" << n << "\" at " << b.size;
        EXPECT_LE(e.h, b.rect.h) << overlay << ": \"" << n << "\" at " << b.size;
      }
    }
    for (const std::string& n : grow)
      EXPECT_GT(large[n].size, small[n].size * 1.2F)
          << overlay << ": \"" << n << "\" stays at " << small[n].size;
  }

  scratch_dir dir;
  std::unique_ptr<gl_window> win;
  window_ads ads;
  std::unique_ptr<runtime> rt;
  std::unique_ptr<front_end> fe;
  std::unique_ptr<frame_drawer> drawer;
};

TEST_F(OverlayText, TheFrontEndsOwnOverlaysGrowWithTheTextSizeInsideTheirBoxes) {
  const std::string notice = "profile: could not save to p.db (disk full); progress is not saved";
  drawer->set_notice(notice);
  expect_grown("save notice", {notice}, {notice});
  drawer->set_notice("");

  fe->key_down(key::f1);
  fe->key_up(key::f1);
  ASSERT_TRUE(fe->help_shown());
  std::vector<std::string> help{"Keys", "Esc, F1 or a click puts this away"};
  for (const auto& [keys_text, action] : front_end::key_help()) {
    help.push_back(keys_text);
    help.push_back(action);
  }
  expect_grown("help", help, {"Keys", "Esc, F1 or a click puts this away", help[2], help[3]});
  fe->key_down(key::escape);
  fe->key_up(key::escape);
  ASSERT_FALSE(fe->help_shown());

  fe->key_down(key::escape);
  fe->key_up(key::escape);
  ASSERT_TRUE(fe->quit_question_shown());
  expect_grown("quit question", {"Quit Prowl?", "Quit (Enter)", "Stay (Esc)"},
               {"Quit Prowl?", "Quit (Enter)", "Stay (Esc)"});
  fe->key_down(key::escape);
  fe->key_up(key::escape);
  ASSERT_FALSE(fe->quit_question_shown());

  ads.show_rewarded([](bool) {});
  ads.tick(1);
  expect_grown("rewarded video", {"Rewarded video", "Reward in 4", "Skip"},
               {"Rewarded video", "Reward in 4", "Skip"});
  ads.tick(window_ads::video_length);
  expect_grown("rewarded video's end", {"X"}, {});
  ads.press(ads.close_button().center());
  ads.show_interstitial();
  expect_grown("interstitial", {"Prowl: run wilder"}, {"Prowl: run wilder"});
}

}  // namespace
}  // namespace prowl::testing
