// The window's event path: SDL events pushed into the queue become pointer events, clicks,
// joystick drags, pause, confirm and typing; house ad overlays take presses. No GL needed.
#include <gtest/gtest.h>

#include "frontend/front_end.h"
#include "frontend/window_ads.h"
#include "window/sdl_input.h"
#include "window/window_support.h"
#include "world/simple_joystick.h"

namespace prowl::testing {
namespace {

class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    load_window_fixture(w);
    fe.resize(960, 540);  // half the canvas: window points are canvas points / 2
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  void mouse(Uint32 type, float cx, float cy) {
    SDL_Event e{};
    e.type = type;
    auto x = static_cast<Sint32>(cx / 2), y = static_cast<Sint32>(540 - cy / 2);
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  void finger(Uint32 type, SDL_FingerID id, float cx, float cy) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = cx / 1920;
    e.tfinger.y = 1 - cy / 1080;
    SDL_PushEvent(&e);
  }
  void key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
  void text(const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, t, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
  // Drains the queue into the front end, then runs a frame as the window does.
  void frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_sdl_event(fe, e);
    fe.tick(1.0F / 60);
    w.frames(1);
  }
  int beeps() const {
    int n = 0;
    for (const auto& s : w.eng.sound_events()) n += s.path == "/Beep" && s.event == "play";
    return n;
  }
  float axis(const char* name) { return w.eng.input().get_axis(name); }

  test_world w;
  window_ads ads;
  front_end fe{w.eng, &ads};
};

TEST_F(Events, ButtonClickRunsItsOperationWhenReleasedOverIt) {
  // The press lands on the label's image (not a raycast target), so the button takes it.
  mouse(SDL_MOUSEBUTTONDOWN, 1160, 380);
  frame();
  EXPECT_TRUE(fe.pressed(w.obj("/Canvas/Dialog/OkBtn")));
  EXPECT_EQ(beeps(), 0);
  mouse(SDL_MOUSEBUTTONUP, 1165, 385);
  frame();
  EXPECT_EQ(beeps(), 1);

  // Dragged off before release: no click. A disabled button: no click.
  mouse(SDL_MOUSEBUTTONDOWN, 1160, 380);
  mouse(SDL_MOUSEMOTION, 400, 700);
  mouse(SDL_MOUSEBUTTONUP, 400, 700);
  mouse(SDL_MOUSEBUTTONDOWN, 1260, 500);
  mouse(SDL_MOUSEBUTTONUP, 1260, 500);
  frame();
  EXPECT_EQ(beeps(), 1);
  // Once the dialog is gone, nothing is under that point.
  w.obj("/Canvas/Dialog").set_active(false);
  mouse(SDL_MOUSEBUTTONDOWN, 1160, 380);
  mouse(SDL_MOUSEBUTTONUP, 1160, 380);
  frame();
  EXPECT_EQ(beeps(), 1);
}

TEST_F(Events, MouseAndFingerDragTheJoystickAndLiftingResetsIt) {
  mouse(SDL_MOUSEBUTTONDOWN, 250, 250);
  mouse(SDL_MOUSEMOTION, 276, 250);
  frame();
  EXPECT_NEAR(axis("Horizontal"), 0.52F, 0.03F);
  EXPECT_NEAR(axis("Vertical"), 0, 0.03F);
  EXPECT_TRUE(SimpleJoystick::IsDis);
  mouse(SDL_MOUSEBUTTONUP, 276, 250);
  frame();
  EXPECT_EQ(axis("Horizontal"), 0);
  EXPECT_FALSE(SimpleJoystick::IsDis);

  // Two fingers at once: one holds the stick down-left, the other presses OK.
  finger(SDL_FINGERDOWN, 7, 250, 250);
  finger(SDL_FINGERMOTION, 7, 150, 150);
  finger(SDL_FINGERDOWN, 8, 1160, 380);
  finger(SDL_FINGERUP, 8, 1160, 380);
  frame();
  EXPECT_LT(axis("Horizontal"), -0.6F);
  EXPECT_LT(axis("Vertical"), -0.6F);
  EXPECT_EQ(beeps(), 1);
  finger(SDL_FINGERUP, 7, 150, 150);
  frame();
  EXPECT_EQ(axis("Vertical"), 0);
}

TEST_F(Events, ArrowKeysAndWasdDragTheStickAsAFingerWould) {
  key(SDL_KEYDOWN, SDLK_RIGHT);
  frame();
  EXPECT_NEAR(axis("Horizontal"), 1, 1e-4);
  EXPECT_TRUE(SimpleJoystick::IsDis) << "distance quests count key drags";
  key(SDL_KEYDOWN, SDLK_w);
  frame();
  EXPECT_NEAR(axis("Horizontal"), 0.7071F, 1e-3);
  EXPECT_NEAR(axis("Vertical"), 0.7071F, 1e-3);
  key(SDL_KEYUP, SDLK_RIGHT);
  key(SDL_KEYUP, SDLK_w);
  frame();
  EXPECT_EQ(axis("Horizontal"), 0);
  EXPECT_EQ(axis("Vertical"), 0);
  EXPECT_FALSE(SimpleJoystick::IsDis);
  EXPECT_EQ(w.get<rect_transform>("/Canvas/Joystick/Stick").anchored_position, (vec2{0, 0}));
}

TEST_F(Events, TypingGoesToTheFocusedFieldWithinItsLimit) {
  text("x");
  frame();
  EXPECT_EQ(w.get<input_field>("/Canvas/Name").text, "") << "no field has focus";
  mouse(SDL_MOUSEBUTTONDOWN, 1600, 80);
  mouse(SDL_MOUSEBUTTONUP, 1600, 80);
  text("Ravi");
  text(" ");
  text("Sahé");
  frame();
  EXPECT_EQ(w.get<input_field>("/Canvas/Name").text, "Ravi Sah");
  key(SDL_KEYDOWN, SDLK_BACKSPACE);
  key(SDL_KEYDOWN, SDLK_d);  // letters type, they do not steer
  frame();
  EXPECT_EQ(w.get<input_field>("/Canvas/Name").text, "Ravi Sa");
  EXPECT_EQ(axis("Horizontal"), 0);
}

TEST_F(Events, AdOverlaysTakePressesAndReportTheVideoOutcome) {
  ads.show_interstitial();
  mouse(SDL_MOUSEBUTTONDOWN, 1160, 380);  // the OK button lies under the ad
  mouse(SDL_MOUSEBUTTONUP, 1160, 380);
  ui_rect close{1920 - 160, 1080 - 160, 120, 120};
  mouse(SDL_MOUSEBUTTONDOWN, close.center().x, close.center().y);
  frame();
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(ads.showing(), window_ads::overlay::interstitial) << "no close button before 3 s";
  for (int i = 0; i < 185; ++i) frame();
  mouse(SDL_MOUSEBUTTONDOWN, close.center().x, close.center().y);
  frame();
  EXPECT_EQ(ads.showing(), window_ads::overlay::none);

  std::vector<bool> outcomes;
  ads.show_rewarded([&](bool completed) { outcomes.push_back(completed); });
  ui_rect skip = ads.skip_button();
  ASSERT_GT(skip.w, 0);
  mouse(SDL_MOUSEBUTTONDOWN, skip.center().x, skip.center().y);
  frame();
  ads.show_rewarded([&](bool completed) { outcomes.push_back(completed); });
  for (int i = 0; i < 305; ++i) frame();
  EXPECT_EQ(ads.skip_button().w, 0) << "the countdown is over";
  mouse(SDL_MOUSEBUTTONDOWN, close.center().x, close.center().y);
  frame();
  ads.pump();
  EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
}

TEST(WindowAds, ALongSessionKeepsOnlyTheLatestCalls) {
  window_ads ads;
  ads.initialize();
  for (int i = 0; i < 100000; ++i) {
    ads.show_banner_top();
    ads.show_interstitial();
  }
  EXPECT_GE(ads.calls().size(), house_ads::max_calls);
  EXPECT_LT(ads.calls().size(), 2 * house_ads::max_calls);
  EXPECT_EQ(ads.calls().back(), "interstitial");
  EXPECT_EQ(ads.calls()[ads.calls().size() - 2], "banner_top");
  EXPECT_EQ(ads.showing(), window_ads::overlay::interstitial) << "the overlay is unaffected";
}

TEST(UiLayout, CanvasFitsTheWindowAndTheTopmostTargetTakesThePointer) {
  // The reference canvas on a wider window is letterboxed left and right.
  canvas_view wide = canvas_view::fit(2560, 1080, canvas_reference_size);
  EXPECT_FLOAT_EQ(wide.scale, 1);
  EXPECT_FLOAT_EQ(wide.offset_x, 320);
  vec2 p = wide.to_canvas(320, 1080);
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 0);
  canvas_view small = canvas_view::fit(1280, 720);
  EXPECT_FLOAT_EQ(small.to_canvas(640, 0).y, 1080);

  test_world w;
  load_window_fixture(w);
  auto order = ui_draw_order(w.eng.active_scene());
  struct hit_case {
    vec2 at;
    const char* want;  // nullptr: nothing takes it
  };
  for (auto [at, want] :
       {hit_case{{1160, 380}, "/Canvas/Dialog/OkBtn"}, hit_case{{950, 700}, "/Canvas/Dialog"},
        hit_case{{250, 250}, "/Canvas/Joystick"}, hit_case{{960, 1000}, nullptr}}) {
    scene_object* hit = hit_test(order, at, {});
    scene_object* taker = click_target(hit) ? click_target(hit) : hit;
    EXPECT_EQ(taker ? taker->path() : "none", want ? want : "none") << at.x << "," << at.y;
  }
  // A shown banner takes its strip along the top (90 units), and only that strip.
  const std::vector<ui_node> top{{&w.obj("/Canvas/Dialog"), ui_rect{0, 900, 1920, 180}}};
  const ui_rect banner = banner_strip(canvas_frame{});
  EXPECT_EQ(hit_test(top, {950, 1000}, {}), &w.obj("/Canvas/Dialog"));
  EXPECT_EQ(hit_test(top, {950, 1000}, banner), nullptr);
  EXPECT_EQ(hit_test(top, {950, 985}, banner), &w.obj("/Canvas/Dialog"));
  // On a taller canvas the strip moves up with the top edge.
  const ui_rect tall = banner_strip(canvas_frame::for_screen(1920, 1440));
  EXPECT_EQ(hit_test(top, {950, 1000}, tall), &w.obj("/Canvas/Dialog"));
  EXPECT_FLOAT_EQ(tall.y, 1350);
  // The pressed stick image bubbles its pointer events to the joystick's touch area.
  EXPECT_EQ(pointer_target(&w.obj("/Canvas/Joystick/Stick")), &w.obj("/Canvas/Joystick"));
  EXPECT_EQ(pointer_target(&w.obj("/Canvas/Dialog/OkBtn")), nullptr);
  // An inactive panel on top takes nothing; an active one blocks what lies under it.
  EXPECT_EQ(hit_test(order, {960, 540}, {}), &w.obj("/Canvas/Dialog"));
  w.obj("/Canvas/PausePanel").set_active(true);
  EXPECT_EQ(hit_test(ui_draw_order(w.eng.active_scene()), {960, 540}, {}),
            &w.obj("/Canvas/PausePanel"));
}

}  // namespace
}  // namespace prowl::testing
