// The game played in a real window, screen by screen, with frames captured over time: what a
// player sees after each step, not one settled frame.
#include <gtest/gtest.h>

#include "frontend/window_ads.h"
#include "window/xvfb/played_window.h"

namespace prowl::testing {
namespace {

class PlayScreens : public played_window {
 protected:
  // From the menu into level 1, past its objective, playing.
  void into_play() {
    click(menu_play);
    ASSERT_TRUE(until([&] { return shown(objective_ok) || shown(story_skip); }, 20))
        << "neither a story nor an objective after Play";
    play(0.4);
    if (shown(story_skip)) {
      click(story_skip);
    } else {
      click(objective_ok);
    }
    ASSERT_TRUE(until([&] { return !shown(objective_ok) && !shown(story_skip); }, 5));
    play(0.5);
  }
  // An interstitial that shows is closed by its X once it takes presses.
  void close_any_ad() {
    if (game().ads().showing() != window_ads::overlay::interstitial) return;
    play(window_ads::close_after + 0.3);
    click_canvas(game().ads().close_button().center());
    ASSERT_EQ(game().ads().showing(), window_ads::overlay::none) << "the X closes the interstitial";
  }
  void expect_pause_card(const std::vector<captured_frame>& over, const std::string& when) {
    ASSERT_FALSE(over.empty());
    const captured_frame& last = over.back();
    std::string card(pause_card);
    bool drawn = last.texts_drawn(card + "/Title");
    for (const char* b : {"/Resume", "/Restart", "/Home", "/Quests"})
      drawn = drawn && last.texts_drawn(card + b);
    EXPECT_TRUE(drawn) << "the pause card's title and buttons are not drawn " << when
                       << " (frame: " << keep(last, when) << ")";
  }
};

TEST_F(PlayScreens, PauseCardIsDrawnAfterAPauseAndAfterAnInterstitialClosesOverIt) {
  past_first_run();
  start();
  into_play();
  key(SDLK_ESCAPE);
  ASSERT_TRUE(shown(pause_card)) << "Esc pauses in play";
  close_any_ad();
  expect_pause_card(capture_over(0.6), "after-esc");

  click(std::string(pause_card) + "/Resume");
  ASSERT_TRUE(until([&] { return !shown(pause_card); }, 2));
  play(0.5);
  click(hud_pause);
  ASSERT_TRUE(shown(pause_card));
  if (game().ads().showing() == window_ads::overlay::none) game().ads().show_interstitial();
  close_any_ad();
  expect_pause_card(capture_over(0.6), "after-interstitial");
}

}  // namespace
}  // namespace prowl::testing
