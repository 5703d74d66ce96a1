// The game played in a real window, screen by screen, with frames captured over time: what a
// player sees after each step, not one settled frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/ui.h"
#include "frontend/ui_painter.h"
#include "frontend/window_ads.h"
#include "gameplay/gameplay_handler.h"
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

// Labels drawn after twenty thousand other glyphs have gone through the text atlas (filling it
// over and over) look as they did while the atlas was fresh: nothing of a neighbour at their
// edges. The churn's glyphs reach their cells' edges (descenders, bars), as a bleed needs.
TEST_F(PlayScreens, LabelsDrawnAfterTwentyThousandGlyphsLookAsWhenTheAtlasWasFresh) {
  past_first_run();
  start();
  play(1.5);
  captured_frame fresh = capture();
  // Each caption's band across its face; the menu's cheetah walks above the Play button.
  std::vector<pixel_rect> bands;
  for (const paint_cmd& c : fresh.paint)
    if (c.what == paint_cmd::kind::text && fresh.face_under(c)) {
      pixel_rect r = fresh.to_pixels(c.rect);
      bands.push_back({r.x, r.y + r.h / 5, r.w, r.h * 3 / 5});
    }
  ASSERT_GT(bands.size(), 5U);
  auto differing = [&](const captured_frame& a, const captured_frame& b) {
    int n = 0;
    for (const pixel_rect& r : bands)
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
      << "the captions are not still, so cannot be compared (" << keep(fresh, "fresh") << ", "
      << keep(still, "still") << ")";

  // Every text of the menu takes a new wording each frame, then its own back.
  std::vector<std::pair<text_label*, std::string>> texts;
  for (component* c : eng().active_scene().components())
    if (auto* t = dynamic_cast<text_label*>(c); t && !t->text.empty())
      texts.emplace_back(t, t->text);
  long glyphs = 0;
  for (int frame = 0; glyphs < 20000; ++frame) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::string s = "|gjpqy W" + std::to_string(frame * 31 + static_cast<int>(i)) + " Wgy|";
      texts[i].first->set_text(s);
      glyphs += static_cast<long>(s.size());
    }
    frames(1);
  }
  for (auto& [t, was] : texts) t->set_text(was);
  play(0.8);
  captured_frame after = capture();
  EXPECT_EQ(differing(fresh, after), 0)
      << "captions bleed after the atlas filled (fresh: " << keep(fresh, "fresh")
      << ", after: " << keep(after, "after") << ")";
}

// The interface lies over the world: the "Well done!" banner shows its text on its face in every
// frame captured, and no scenery shows through the top ad banner.
TEST_F(PlayScreens, BannersLieOverTheWorldWhileTheyShow) {
  past_first_run();
  preset("CurrentLevel", "6");  // a grove: trees stand between the camera and the sky
  preset("totalLevels", "6");
  start();
  into_play();
  auto* handler = eng().find_component<GameplayHandlerScript>();
  ASSERT_NE(handler, nullptr);
  handler->Comp();
  const std::string splash = "/Canvas/GameplayUI/CompleteSplash";
  ASSERT_TRUE(until_shown(splash, 8)) << "no banner after the level's completion";
  play(0.3);
  int seen = 0;
  for (const captured_frame& f : capture_over(1.0, 0.1)) {
    if (f.rect_of(splash).empty()) continue;
    ++seen;
    EXPECT_TRUE(f.texts_drawn(splash))
        << "the banner is covered at " << f.seconds << " s (frame: " << keep(f, "banner") << ")";
    // The top ad banner too: its strip is its own colour all through, but for its words.
    ASSERT_GT(f.banner.w, 0);
    EXPECT_GT(f.share_near(f.to_pixels(f.banner), to_rgb(banner_fill), 6), 0.85F)
        << "scenery shows in the top banner (frame: " << keep(f, "top-banner") << ")";
  }
  EXPECT_GT(seen, 3);
}

// A new player, named later: the tutorial's sentence names the keys on a desktop and the stick
// once a finger steers, moves on when the cheetah runs, and no step button covers it.
TEST_F(PlayScreens, TutorialNamesTheInputInUseAndMovesOnWhenTheCheetahRuns) {
  preset("MainMenuAnim", "1");
  start(1280, 720, false);
  ASSERT_TRUE(until_shown(name_later, 20));
  click(name_later);
  ASSERT_TRUE(until([&] { return find(menu_play) == hit_at(centre_of(menu_play)); }, 5));
  click(menu_play);
  const std::string tut = "/Canvas/TutorialUI";
  ASSERT_TRUE(until_shown(tut + "/Text", 20)) << "no tutorial for a new player";
  play(0.5);
  auto sentence = [&] { return find(tut + "/Text")->get_component<text_label>()->text; };
  EXPECT_NE(sentence().find("arrow keys"), std::string::npos) << sentence();
  auto clear_of_buttons = [&](const captured_frame& f) {
    pixel_rect t = f.rect_of(tut + "/Text");
    for (int s = 1; s <= 5; ++s) {
      pixel_rect b = f.rect_of(tut + "/Step" + std::to_string(s));
      if (b.empty()) continue;
      bool apart = b.x >= t.x + t.w || t.x >= b.x + b.w || b.y >= t.y + t.h || t.y >= b.y + b.h;
      EXPECT_TRUE(apart) << "Step" << s << " covers the sentence (" << keep(f, "covered") << ")";
    }
    EXPECT_TRUE(f.texts_drawn(tut + "/Text")) << keep(f, "sentence");
  };
  clear_of_buttons(capture());

  // Doing what it asks: the arrow key runs the cheetah, and the step moves on.
  key_down(SDLK_RIGHT);
  bool moved_on = until([&] { return shown(tut + "/Hand2"); }, 6);
  key_up(SDLK_RIGHT);
  frames(2);
  ASSERT_TRUE(moved_on) << "holding an arrow key did not run the cheetah through the first step";
  EXPECT_NE(sentence().find("Space or E"), std::string::npos) << sentence();
  for (int s = 2; s <= 4; ++s) {
    clear_of_buttons(capture());
    key(SDLK_RETURN);
    play(0.3);
  }

  // A finger on the stick: the words follow the touch screen.
  SDL_FPoint stick = centre_of("/Canvas/GameplayUI/GameplayButtons/JoystickArea");
  swipe(stick.x, stick.y, 30, 0, 0.3);
  play(0.2);
  EXPECT_NE(sentence().find("Tap Go!"), std::string::npos) << sentence();
  clear_of_buttons(capture());
}

// A player who named themselves skips the tutorial; level 1 shows the control hints over its
// first seconds, in the keys' words, once: a retry goes straight to the objective, without them.
TEST_F(PlayScreens, ANamedPlayerSeesTheControlHintsOnceAndARetrySkipsTheStory) {
  past_first_run();
  start();
  into_play();
  const std::string hint = "/Canvas/GameplayUI/GameplayButtons/ControlHint";
  ASSERT_TRUE(shown(hint)) << "no control hints at level 1's start";
  EXPECT_NE(find(hint)->get_component<text_label>()->text.find("Arrow keys"), std::string::npos);
  captured_frame f = capture();
  EXPECT_TRUE(f.texts_drawn(hint)) << keep(f, "hint");
  EXPECT_TRUE(until([&] { return !shown(hint); }, 12)) << "the hints stay";

  click(hud_pause);
  ASSERT_TRUE(shown(pause_card)) << keep(capture(), "not-paused");
  close_any_ad();
  play(0.4);
  click(std::string(pause_card) + "/Restart");
  ASSERT_TRUE(until([&] { return shown(objective_ok) || shown(story_skip); }, 20));
  EXPECT_FALSE(shown(story_skip)) << "a retry plays the story again";
  click(objective_ok);
  play(0.5);
  EXPECT_FALSE(shown(hint)) << "the hints show once";
}

// The story's text wraps inside its box and stays until the player taps Begin.
TEST_F(PlayScreens, StoryWrapsInsideItsBoxAndWaitsForBegin) {
  past_first_run();
  start();
  click(menu_play);
  const std::string story = "/Canvas/GameplayUI/BlackScreen/StoryText";
  ASSERT_TRUE(until_shown(story, 20));
  auto over = capture_over(12, 1);
  ASSERT_TRUE(shown(story)) << "the story went before it could be read";
  const captured_frame& last = over.back();
  pixel_rect box = last.rect_of(story);
  auto texts = last.paint_inside(story, paint_cmd::kind::text);
  ASSERT_FALSE(texts.empty());
  // Its ink stays inside the box: nothing of it in the bands just above and below.
  int lit_outside = 0;
  for (int band : {box.y - 60, box.y + box.h})
    for (int y = std::max(band, 0); y < std::min(band + 60, last.height); ++y)
      for (int x = box.x; x < box.x + box.w; ++x) {
        rgb p = last.pixel(x, y);
        if (p.r > 160 && p.g > 160 && p.b > 160) ++lit_outside;
      }
  EXPECT_LT(lit_outside, 50) << "the story runs past its box (" << keep(last, "story") << ")";
  EXPECT_TRUE(last.texts_drawn(story)) << keep(last, "story");
  click("/Canvas/GameplayUI/StoryStart");
  EXPECT_TRUE(until([&] { return !shown(story); }, 3));
}

}  // namespace
}  // namespace prowl::testing
