// The game played in a real window, screen by screen, with frames captured over time: what a
// player sees after each step, not one settled frame.
#include <gtest/gtest.h>

#include "frontend/window_ads.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/ui.h"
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

// A label drawn after twenty thousand other glyphs have gone through the text atlas (filling it
// over and over) looks as it did while the atlas was fresh: nothing of a neighbour at its edges.
TEST_F(PlayScreens, ALabelDrawnAfterTenThousandGlyphsLooksAsWhenTheAtlasWasFresh) {
  past_first_run();
  start();
  play(1.5);
  const std::string label(menu_play);
  captured_frame fresh = capture();
  auto texts = fresh.paint_inside(label, paint_cmd::kind::text);
  ASSERT_FALSE(texts.empty());
  pixel_rect r = fresh.to_pixels(texts.front()->rect);
  // The caption's band across the button (the menu's cheetah walks just above it).
  r = {r.x, r.y + r.h / 5, r.w, r.h * 3 / 5};
  auto differing = [&](const captured_frame& a, const captured_frame& b) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        rgb p = a.pixel(x, y), q = b.pixel(x, y);
        if (std::abs(p.r - q.r) > 6 || std::abs(p.g - q.g) > 6 || std::abs(p.b - q.b) > 6) ++n;
      }
    return n;
  };
  play(0.5);
  captured_frame still = capture();
  ASSERT_EQ(differing(fresh, still), 0)
      << "the caption is not still, so cannot be compared (" << keep(fresh, "fresh") << ", "
      << keep(still, "still") << ")";

  // Every other text of the menu takes a new wording each frame.
  std::vector<std::pair<text_label*, std::string>> others;
  scene_object* own = find(label);
  for (component* c : eng().active_scene().components())
    if (auto* t = dynamic_cast<text_label*>(c); t && &t->object() != own && !t->text.empty())
      others.emplace_back(t, t->text);
  ASSERT_GT(others.size(), 5U);
  long glyphs = 0;
  // Long wordings, so the atlas fills and starts over more than once.
  for (int frame = 0; glyphs < 20000; ++frame) {
    for (auto& [t, was] : others) {
      t->set_text("Swift paws over the dry grass, hunt " + std::to_string(frame) +
                  was.substr(0, 3));
      glyphs += static_cast<long>(t->text.size());
    }
    frames(1);
  }
  for (auto& [t, was] : others) t->set_text(was);
  play(0.5);
  captured_frame after = capture();
  EXPECT_EQ(differing(fresh, after), 0)
      << "the caption bleeds after the atlas filled (fresh: " << keep(fresh, "fresh")
      << ", after: " << keep(after, "after") << ")";
}

}  // namespace
}  // namespace prowl::testing
