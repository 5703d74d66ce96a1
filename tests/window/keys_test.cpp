// The keys on the shipped game, through SDL's event queue as the window feeds them: Esc leaves the
// topmost panel or dialog, pauses only in play and asks before quitting at the menu; Enter presses
// the default button (tutorial steps and the story's Begin included); Space picks and 1 to 5 press
// the skills in play; F1 shows the keys; a full-screen ad keeps every key and press from the game.
#include "profile/keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>

#include "engine/ui.h"
#include "frontend/front_end.h"
#include "frontend/window_ads.h"
#include "gameplay/gameplay_handler.h"
#include "host/runtime.h"
#include "profile/profile.h"
#include "screen/ui_layout.h"
#include "services/scratch_dir.h"
#include "window/sdl_input.h"

namespace prowl::testing {
namespace {

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    runtime_options o;
    o.profile = dir / "profile.db";
    o.content = PROWL_SOURCE_CONTENT;
    o.seed = 3;
    o.clock_ticks = 638'000'000'000'000'000ULL;
    o.ads = &ads;
    rt = std::make_unique<runtime>(o);
    rt->eng().open_scene(0);
    fe = std::make_unique<front_end>(rt->eng(), &ads);
    fe->resize(1920, 1080);  // window points are canvas points, y from the top
    wait(1);                 // a fresh profile's opening, skipped once it offers to be
    tap("/Canvas/AnimItems/Skip");
    wait(0.5);
  }
  void TearDown() override {
    fe.reset();
    rt.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  void key(SDL_Keycode k, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    frame();
  }
  void hold(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
  void mouse(Uint32 type, vec2 canvas) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(canvas.x);
    e.button.y = static_cast<Sint32>(1080 - canvas.y);
    SDL_PushEvent(&e);
  }
  void tap(const std::string& path) {
    vec2 c = obj(path).get_component<rect_transform>()->screen_rect().center();
    mouse(SDL_MOUSEBUTTONDOWN, c);
    mouse(SDL_MOUSEBUTTONUP, c);
    frame();
  }
  void frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_sdl_event(*fe, e);
    fe->tick(1.0F / 60);
    rt->step(1.0 / 60);
  }
  void wait(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) frame();
  }
  scene_object& obj(const std::string& path) {
    scene_object* o = rt->eng().active_scene().find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  static bool inside(const scene_object& a, const scene_object& o) {
    for (const scene_object* p = &o; p; p = p->parent())
      if (p == &a) return true;
    return false;
  }
  bool active(const std::string& path) {
    scene_object* o = rt->eng().active_scene().find(path);
    return o && o->active_in_hierarchy();
  }
  // Counts the clicks of a button from now on.
  int& clicks(const std::string& path) {
    auto counter = std::make_shared<int>(0);
    counters.push_back(counter);
    obj(path).get_component<button>()->add_listener([counter] { ++*counter; });
    return *counter;
  }
  std::string scene() { return rt->eng().active_scene().name(); }
  // From the menu with the welcome dialog put away, Enter plays; the tutorial's five steps and
  // the story's Begin go by Enter too.
  void into_play() {
    key(SDLK_ESCAPE);
    key(SDLK_RETURN);
    frame();
    ASSERT_EQ(scene(), "Gameplay");
    for (int step = 1; step <= 5; ++step) {
      ASSERT_TRUE(active("/Canvas/TutorialUI/Step" + std::to_string(step))) << step;
      key(SDLK_RETURN);
    }
    wait(5.5);
    ASSERT_TRUE(active("/Canvas/GameplayUI/BlackScreen"));
    wait(3.5);
    ASSERT_TRUE(active("/Canvas/GameplayUI/StoryStart"));
    key(SDLK_KP_ENTER);
    wait(0.5);
    ASSERT_FALSE(active("/Canvas/GameplayUI/BlackScreen"));
    ASSERT_TRUE(active("/Canvas/GameplayUI/GameplayButtons/PauseBtn"));
  }

  // The path of what the keys' focus is on ("" for none).
  std::string focused() {
    const scene_object* o = fe->focused_button();
    return o ? o->path() : "";
  }
  // One push or press, by the keys or by a game controller.
  void pad(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = button;
    SDL_PushEvent(&e);
    e.type = SDL_CONTROLLERBUTTONUP;
    SDL_PushEvent(&e);
    frame();
  }
  enum class way { left, right, down, up };
  void go(bool by_pad, way w) {
    const SDL_Keycode keys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_UP};
    const Uint8 dpad[] = {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                          SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_UP};
    const auto i = static_cast<std::size_t>(w);
    if (by_pad)
      pad(dpad[i]);
    else
      key(keys[i]);
  }
  void ok(bool by_pad) { by_pad ? pad(SDL_CONTROLLER_BUTTON_A) : key(SDLK_RETURN); }
  void back(bool by_pad) { by_pad ? pad(SDL_CONTROLLER_BUTTON_B) : key(SDLK_ESCAPE); }
  // A new player's first minutes with the keys alone or a pad alone: the welcome dialog, the
  // menu, the level screen, level 1's tutorial and story, a pause and back to play. The focus
  // starts on a screen's default (or first) button and moves to the nearest one pushed towards.
  void first_minutes(bool by_pad);

  const std::string menu = "/Canvas/MainMenuItems";
  const std::string name_dialog = "/Canvas/MainMenuItems/Flags/Flag0/NameDialog";
  const std::string hud = "/Canvas/GameplayUI/GameplayButtons";
  scratch_dir dir;
  window_ads ads;
  std::unique_ptr<runtime> rt;
  std::unique_ptr<front_end> fe;
  std::vector<std::shared_ptr<int>> counters;
};

TEST_F(Keys, EscLeavesPanelsAndDialogsThenAsksBeforeQuittingAtTheMenu) {
  ASSERT_TRUE(active(name_dialog));
  int& play = clicks(menu + "/PlayBtn");
  // The welcome dialog's OK waits for a name: Enter presses nothing, not the Play under it.
  key(SDLK_RETURN);
  EXPECT_TRUE(active(name_dialog));
  EXPECT_EQ(play, 0);
  key(SDLK_ESCAPE);
  EXPECT_FALSE(active(name_dialog)) << "Esc is the dialog's Later";

  for (const char* open : {"AnimalsBtn", "SettingsBtn", "SkillsBtn", "StatsBtn"}) {
    tap(menu + "/" + open);
    key(SDLK_ESCAPE);
    EXPECT_TRUE(active(menu)) << open;
    for (const char* panel :
         {"/Canvas/AnimalPanel", "/Canvas/SkillPanel", "/Canvas/MainMenuItems/SettingsPanel",
          "/Canvas/MainMenuItems/StatsPanel"})
      EXPECT_FALSE(active(panel)) << open << " left " << panel << " open";
    EXPECT_FALSE(fe->quit_question_shown()) << open;
  }

  // At the menu itself Esc asks; Esc again stays, and so does "Stay". The question takes every
  // press: the Play button under it is not pressed.
  key(SDLK_ESCAPE);
  EXPECT_TRUE(fe->quit_question_shown());
  tap(menu + "/PlayBtn");
  EXPECT_EQ(play, 0);
  EXPECT_TRUE(fe->quit_question_shown());
  key(SDLK_ESCAPE);
  EXPECT_FALSE(fe->quit_question_shown());
  key(SDLK_ESCAPE);
  mouse(SDL_MOUSEBUTTONDOWN, fe->quit_no_button().center());
  frame();
  EXPECT_FALSE(fe->quit_question_shown());
  EXPECT_FALSE(fe->quit_requested());
  key(SDLK_ESCAPE);
  key(SDLK_RETURN);
  EXPECT_TRUE(fe->quit_requested());
  EXPECT_EQ(play, 0);
}

TEST_F(Keys, HelpListsTheKeysAndGoesAwayOnEscOrAClick) {
  key(SDLK_F1);
  EXPECT_TRUE(fe->help_shown());
  key(SDLK_ESCAPE);
  EXPECT_FALSE(fe->help_shown());
  EXPECT_TRUE(active(name_dialog)) << "the Esc that put the help away went no further";
  key(SDLK_SLASH, KMOD_LSHIFT);  // "?"
  EXPECT_TRUE(fe->help_shown());
  tap(name_dialog + "/Later");
  EXPECT_FALSE(fe->help_shown());
  EXPECT_TRUE(active(name_dialog)) << "the click that put the help away pressed nothing";
  key(SDLK_SLASH);  // the slash alone is no key of the game
  EXPECT_FALSE(fe->help_shown());
  bool listed_esc = false;
  for (const auto& [keys, action] : front_end::key_help()) listed_esc |= keys == "Esc";
  EXPECT_TRUE(listed_esc);
}

TEST_F(Keys, InPlaySpacePicksDigitsPressSkillsAndEscPausesAndResumes) {
  into_play();
  // The Pick button shows next to something to pick up.
  obj(hud + "/PickBtn").set_active(true);
  int& pick = clicks(hud + "/PickBtn");
  key(SDLK_SPACE);
  key(SDLK_e);
  EXPECT_EQ(pick, 2);
  // Skills: a locked one is covered by its lock, which keeps the key off it as it keeps a finger.
  for (int n = 1; n <= 5; ++n) {
    std::string path = hud + "/Skill" + std::to_string(n);
    int& skill = clicks(path);
    key(SDLK_1 + n - 1);
    EXPECT_EQ(skill, active(path + "/Locked") ? 0 : 1) << path;
  }
  key(SDLK_ESCAPE);
  EXPECT_TRUE(active("/Canvas/GameplayUI/PauseDialog"));
  EXPECT_EQ(rt->eng().time_scale(), 0);
  // The first pause of a session comes before the cap's first gap: no interstitial.
  EXPECT_EQ(ads.showing(), window_ads::overlay::none);
  // Paused, the heads-up buttons lie under the dialog: Space picks nothing.
  key(SDLK_SPACE);
  EXPECT_EQ(pick, 2);
  key(SDLK_ESCAPE);
  EXPECT_FALSE(active("/Canvas/GameplayUI/PauseDialog"));
  EXPECT_EQ(rt->eng().time_scale(), 1);
  // Later in the session a pause is a chance: Esc waits for its close button, then closes it.
  ads.tick(200);
  key(SDLK_ESCAPE);
  EXPECT_EQ(ads.showing(), window_ads::overlay::interstitial);
  wait(window_ads::close_after + 0.1);
  key(SDLK_ESCAPE);
  EXPECT_EQ(ads.showing(), window_ads::overlay::none);
  EXPECT_TRUE(active("/Canvas/GameplayUI/PauseDialog"));
  key(SDLK_ESCAPE);
  // The chance right after a shown one is refused, however long ago that one showed.
  ads.tick(400);
  key(SDLK_ESCAPE);
  EXPECT_EQ(ads.showing(), window_ads::overlay::none);
  key(SDLK_ESCAPE);
  ASSERT_FALSE(active("/Canvas/GameplayUI/PauseDialog"));
  // F1 in play pauses under the help, and is no chance for an ad however long since the last.
  ads.tick(400);
  key(SDLK_F1);
  EXPECT_TRUE(fe->help_shown());
  EXPECT_TRUE(active("/Canvas/GameplayUI/PauseDialog"));
  EXPECT_EQ(ads.showing(), window_ads::overlay::none);
}

// An ad that comes up over the help takes the first click on its X; the help stays behind it.
TEST_F(Keys, AnAdOverTheHelpTakesTheFirstClickOnItsClose) {
  key(SDLK_F1);
  ASSERT_TRUE(fe->help_shown());
  ads.show_interstitial();
  wait(window_ads::close_after + 0.1);
  ui_rect x = ads.close_button();
  ASSERT_GT(x.w, 0);
  mouse(SDL_MOUSEBUTTONDOWN, x.center());
  mouse(SDL_MOUSEBUTTONUP, x.center());
  frame();
  EXPECT_EQ(ads.showing(), window_ads::overlay::none);
  EXPECT_TRUE(fe->help_shown());
}

// A controller in SDL's standard layout, as its events arrive; the stick's y is down.
TEST_F(Keys, AGamepadRunsPicksPressesSkillsAndPausesAsTheKeysDo) {
  const auto stick = [&](Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    SDL_PushEvent(&e);
    frame();
  };
  into_play();
  scene_object& player = obj("/CheetahRig/Player");
  const vec3 start = player.position();
  stick(SDL_CONTROLLER_AXIS_LEFTY, -32000);  // pushed up: the cheetah runs
  wait(1);
  EXPECT_GT(distance(player.position(), start), 2.0F) << "the left stick does not run";
  stick(SDL_CONTROLLER_AXIS_LEFTY, 1000);  // back in its dead zone: it lets go
  const vec3 let_go = player.position();
  wait(1);
  EXPECT_LT(distance(player.position(), let_go), 1.5F) << "the stick let go, the cheetah runs on";

  obj(hud + "/PickBtn").set_active(true);
  int& pick = clicks(hud + "/PickBtn");
  pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(pick, 1) << "A picks in play";
  const Uint8 skill_buttons[] = {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
                                 SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                 SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_BACK};
  for (int n = 1; n <= 5; ++n) {
    std::string path = hud + "/Skill" + std::to_string(n);
    int& skill = clicks(path);
    pad(skill_buttons[n - 1]);
    EXPECT_EQ(skill, active(path + "/Locked") ? 0 : 1) << path;
  }
  pad(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(active("/Canvas/GameplayUI/PauseDialog")) << "Start pauses";
  if (ads.showing() != window_ads::overlay::none) {  // the pause's interstitial, if its time
    wait(window_ads::close_after + 0.1);
    key(SDLK_ESCAPE);
  }
  pad(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(active("/Canvas/GameplayUI/PauseDialog")) << "B resumes";
  EXPECT_EQ(rt->eng().time_scale(), 1);
}

// The top banner says what it opens and does it; where nothing opens (the test's runtime opens
// no browser) it says so for a few seconds, and the press reaches nothing under it.
TEST_F(Keys, TheBannerOpensWhatItSaysOrSaysNothingCouldBeOpened) {
  key(SDLK_ESCAPE);  // the welcome dialog
  ASSERT_TRUE(rt->eng().ads().banner_showing());
  EXPECT_EQ(std::string(fe->banner_text()), banner_caption);
  EXPECT_NE(std::string(banner_caption).find("opens your browser"), std::string::npos);
  const std::size_t before = rt->links().opened().size();
  const ui_rect strip = banner_strip(rt->eng().canvas());
  mouse(SDL_MOUSEBUTTONDOWN, strip.center());
  mouse(SDL_MOUSEBUTTONUP, strip.center());
  frame();
  ASSERT_EQ(rt->links().opened().size(), before + 1);
  EXPECT_EQ(rt->links().opened().back(), rt->eng().identity().more_games_url);
  EXPECT_EQ(std::string(fe->banner_text()), banner_no_browser);
  EXPECT_TRUE(active(menu)) << "the press opened nothing under the banner";
  EXPECT_FALSE(fe->quit_question_shown());
  wait(3.1);
  EXPECT_EQ(std::string(fe->banner_text()), banner_caption);
}

// The level screen describes the level under the mouse, and a tap on a locked one says how it
// opens without starting anything.
TEST_F(Keys, TheLevelScreenDescribesTheLevelPointedAt) {
  key(SDLK_ESCAPE);
  tap(menu + "/LevelsBtn");
  const std::string lv = "/Canvas/LevelPanel";
  auto hint = [&] { return obj(lv + "/Hint").get_component<text_label>()->text; };
  auto over = [&](const std::string& path) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    vec2 c = obj(path).get_component<rect_transform>()->screen_rect().center();
    e.motion.x = static_cast<Sint32>(c.x);
    e.motion.y = static_cast<Sint32>(1080 - c.y);
    SDL_PushEvent(&e);
    frame();
  };
  EXPECT_EQ(hint().rfind("Level 1: ", 0), 0U) << hint();
  over(lv + "/Level5");
  EXPECT_EQ(hint().rfind("Level 5 (locked): ", 0), 0U) << hint();
  EXPECT_NE(hint().find("Finish level 4 to open it; level 1 is next."), std::string::npos);
  tap(lv + "/Level3");
  EXPECT_EQ(hint().rfind("Level 3 (locked): ", 0), 0U) << hint();
  EXPECT_EQ(scene(), "MainMenu");
  over(lv + "/Level1");
  EXPECT_NE(hint().find("Finish level 1 to open level 2."), std::string::npos) << hint();
}

void Keys::first_minutes(bool by_pad) {
  const std::string input = name_dialog + "/NameInput";
  ASSERT_TRUE(active(name_dialog));
  EXPECT_EQ(focused(), "") << "no ring before the keys are used";
  go(by_pad, way::down);
  EXPECT_EQ(focused(), input) << "the first push shows the focus, on the top-left field";
  if (by_pad) {
    ok(by_pad);  // a pad has no letters: A offers a name
  } else {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "Swift");
    SDL_PushEvent(&e);
    frame();
  }
  EXPECT_EQ(obj(input).get_component<input_field>()->text, by_pad ? "Cheetah" : "Swift");
  go(by_pad, way::down);
  EXPECT_EQ(focused(), name_dialog + "/FlagRow/FlagBtn3");
  go(by_pad, way::right);
  EXPECT_EQ(focused(), name_dialog + "/FlagRow/FlagBtn4");
  ok(by_pad);
  EXPECT_TRUE(active(name_dialog + "/FlagRow/FlagBtn4/Chosen"));
  go(by_pad, way::down);
  EXPECT_EQ(focused(), name_dialog + "/OkBtn") << "the nearest below";
  go(by_pad, way::left);
  EXPECT_EQ(focused(), name_dialog + "/Later");
  go(by_pad, way::right);
  EXPECT_EQ(focused(), name_dialog + "/OkBtn");
  go(by_pad, way::right);
  EXPECT_EQ(focused(), name_dialog + "/OkBtn") << "nothing lies to the right, only up there";
  ok(by_pad);
  ASSERT_FALSE(active(name_dialog));

  EXPECT_EQ(focused(), menu + "/PlayBtn") << "the menu's default";
  go(by_pad, way::down);
  EXPECT_EQ(focused(), menu + "/LevelsBtn");
  go(by_pad, way::left);
  EXPECT_EQ(focused(), menu + "/AnimalsBtn");
  go(by_pad, way::right);
  go(by_pad, way::down);
  EXPECT_EQ(focused(), menu + "/QuestsBtn");
  go(by_pad, way::up);
  EXPECT_EQ(focused(), menu + "/LevelsBtn");
  ok(by_pad);
  const std::string lv = "/Canvas/LevelPanel";
  ASSERT_TRUE(active(lv));
  EXPECT_EQ(focused(), lv + "/Level1") << "a level, not the corner's Back";
  go(by_pad, way::right);  // level 2 is locked: nothing to go to that way
  EXPECT_EQ(focused(), lv + "/Level1");
  go(by_pad, way::up);
  EXPECT_EQ(focused(), lv + "/Level1") << "the corner's Back is off to the side, not above";
  go(by_pad, way::left);
  EXPECT_EQ(focused(), lv + "/Back");
  back(by_pad);
  EXPECT_FALSE(active(lv));
  EXPECT_EQ(focused(), menu + "/PlayBtn") << "back on the menu, on its default again";
  go(by_pad, way::down);
  ok(by_pad);
  ASSERT_TRUE(active(lv));
  ok(by_pad);  // level 1
  frame();
  ASSERT_EQ(scene(), "Gameplay");

  // A named player skips the tutorial; the story's Begin goes by Enter or A.
  wait(9);
  ASSERT_TRUE(active("/Canvas/GameplayUI/StoryStart"));
  ok(by_pad);
  wait(0.5);
  ASSERT_TRUE(active(hud + "/PauseBtn"));
  EXPECT_EQ(focused(), "") << "in play the arrows run";
  by_pad ? pad(SDL_CONTROLLER_BUTTON_START) : key(SDLK_ESCAPE);
  ASSERT_TRUE(active("/Canvas/GameplayUI/PauseDialog"));
  EXPECT_EQ(focused(), "/Canvas/GameplayUI/PauseDialog/Resume");
  go(by_pad, way::down);
  EXPECT_EQ(focused(), "/Canvas/GameplayUI/PauseDialog/Restart");
  go(by_pad, way::up);
  ok(by_pad);
  EXPECT_FALSE(active("/Canvas/GameplayUI/PauseDialog"));
  EXPECT_EQ(rt->eng().time_scale(), 1);
  EXPECT_EQ(focused(), "");
}

TEST_F(Keys, TheKeysAlonePlayFromTheWelcomeToAPause) { first_minutes(false); }
TEST_F(Keys, APadAlonePlaysFromTheWelcomeToAPause) { first_minutes(true); }

// A pad alone through the tutorial: B puts the welcome away, A plays; the d-pad runs the cheetah
// (no ring: the tutorial leaves the stick free), A moves on through the steps and the story.
TEST_F(Keys, APadAloneTakesTheTutorial) {
  pad(SDL_CONTROLLER_BUTTON_B);
  ASSERT_FALSE(active(name_dialog));
  pad(SDL_CONTROLLER_BUTTON_A);
  frame();
  ASSERT_EQ(scene(), "Gameplay");
  ASSERT_TRUE(active("/Canvas/TutorialUI/Step1"));
  scene_object& player = obj("/CheetahRig/Player");
  const vec3 start = player.position();
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_UP;
  SDL_PushEvent(&e);
  wait(1);
  e.type = SDL_CONTROLLERBUTTONUP;
  SDL_PushEvent(&e);
  frame();
  EXPECT_GT(distance(player.position(), start), 2.0F) << "the d-pad runs in the tutorial";
  EXPECT_EQ(focused(), "");
  for (int step = 1; step <= 5; ++step) {
    if (!active("/Canvas/TutorialUI/Step" + std::to_string(step))) continue;  // run past it
    pad(SDL_CONTROLLER_BUTTON_A);
  }
  EXPECT_TRUE(active("/Canvas/Loading")) << "the last step starts the level";
  wait(9);
  ASSERT_TRUE(active("/Canvas/GameplayUI/StoryStart"));
  pad(SDL_CONTROLLER_BUTTON_A);
  wait(0.5);
  EXPECT_TRUE(active(hud + "/PauseBtn"));
  EXPECT_FALSE(active("/Canvas/GameplayUI/BlackScreen"));
}

// Every button a finger could press on a screen, the arrows reach too: from where the focus starts,
// the buttons pushed to in the four ways cover all of them, on the menu, its shops and dialogs and
// in play's dialogs (a shut control is left out, as a finger cannot press it either).
TEST_F(Keys, EveryUsableButtonOfEachScreenIsReachedByTheArrows) {
  profile p(rt->store());
  p.set(keys::Cash, 50000);
  p.set(keys::Diamond, 500);
  p.set(keys::totalLevels, 8);
  key(SDLK_ESCAPE);  // the welcome dialog
  const auto check = [&](const std::string& screen) {
    SCOPED_TRACE(screen);
    key(SDLK_DOWN);  // the ring shows
    ASSERT_NE(fe->focused_button(), nullptr);
    std::set<const scene_object*> reached{fe->focused_button()}, want;
    std::vector<const scene_object*> todo{fe->focused_button()};
    while (!todo.empty()) {
      const scene_object* at = todo.back();
      todo.pop_back();
      for (int dir = 0; dir < 4; ++dir)
        if (const scene_object* next = fe->focus_neighbour(*at, dir);
            next && reached.insert(next).second)
          todo.push_back(next);
    }
    const auto order = ui_draw_order(rt->eng().active_scene());
    for (const ui_node& n : order) {
      auto* b = n.object->get_component<button>();
      if (!b || !b->interactable || !n.object->active_in_hierarchy() ||
          !inside(obj(screen), *n.object))
        continue;
      if (click_target(hit_test(order, n.rect.center(), shown_banner(rt->eng()))) == n.object)
        want.insert(n.object);
    }
    ASSERT_FALSE(want.empty());
    for (const scene_object* o : want) EXPECT_TRUE(reached.count(o)) << o->path() << " unreached";
  };
  check(menu);
  // Each shop and dialog of the menu, opened by its button and left by Esc.
  for (const char* open : {"LevelsBtn", "SkillsBtn", "AnimalsBtn", "UpgradesBtn", "QuestsBtn",
                           "StatsBtn", "SettingsBtn", "GiftBtn"}) {
    tap(menu + "/" + open);
    wait(0.5);
    std::string screen = menu;
    for (const char* panel : {"/Canvas/LevelPanel", "/Canvas/SkillPanel", "/Canvas/AnimalPanel",
                              "/Canvas/MainMenuItems/UpgradePanel", "/Canvas/QuestPanel",
                              "/Canvas/MainMenuItems/StatsPanel",
                              "/Canvas/MainMenuItems/SettingsPanel", "/Canvas/GiftDialog"})
      if (active(panel)) screen = panel;
    ASSERT_NE(screen, menu) << open << " opened nothing";
    check(screen);
    key(SDLK_ESCAPE);
    wait(0.5);
    ASSERT_FALSE(active(screen)) << "Esc leaves " << screen;
  }
  // Play's dialogs: the objective, the pause, the completion and the failure.
  p.set(keys::Tutorial, 1);
  p.set(keys::CurrentLevel, 2);
  rt->eng().open_scene(1);
  wait(2);
  const std::string ui = "/Canvas/GameplayUI";
  if (active(ui + "/ObjectiveDialog")) check(ui + "/ObjectiveDialog");
  key(SDLK_RETURN);
  wait(0.5);
  key(SDLK_ESCAPE);
  ASSERT_TRUE(active(ui + "/PauseDialog"));
  check(ui + "/PauseDialog");
  key(SDLK_ESCAPE);
  rt->eng().call(*rt->eng().find_component<GameplayHandlerScript>(), "GameComplete");
  wait(3);
  check(ui + "/CompleteDialog");
  rt->eng().open_scene(1);
  wait(2);
  key(SDLK_RETURN);
  rt->eng().call(*rt->eng().find_component<GameplayHandlerScript>(), "GameFail");
  wait(1);
  check(ui + "/FailDialog");
}

// The mouse takes over from the keys: the ring goes until the keys are used again.
TEST_F(Keys, TheRingGoesWhenTheMouseIsUsedAndComesBackWithTheKeys) {
  key(SDLK_DOWN);
  EXPECT_NE(focused(), "");
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 10;
  e.motion.y = 10;
  SDL_PushEvent(&e);
  frame();
  EXPECT_EQ(focused(), "");
  key(SDLK_DOWN);
  EXPECT_NE(focused(), "");
}

TEST_F(Keys, AFullScreenAdKeepsKeysAndPressesFromTheGameUntilEscClosesIt) {
  key(SDLK_ESCAPE);  // the welcome dialog
  int& play = clicks(menu + "/PlayBtn");
  ads.show_interstitial();
  for (SDL_Keycode k : {SDLK_RETURN, SDLK_SPACE, SDLK_F1, SDLK_ESCAPE}) key(k);
  tap(menu + "/PlayBtn");
  EXPECT_EQ(play, 0);
  EXPECT_FALSE(fe->help_shown());
  EXPECT_FALSE(fe->quit_question_shown());
  EXPECT_EQ(ads.showing(), window_ads::overlay::interstitial) << "Esc before the close button";
  wait(3.1);
  key(SDLK_ESCAPE);
  EXPECT_EQ(ads.showing(), window_ads::overlay::none);
  EXPECT_FALSE(fe->quit_question_shown()) << "the Esc that closed the ad went no further";
  // A rewarded video: Esc does not skip it; once its close button shows Esc closes it completed.
  std::vector<bool> outcomes;
  ads.show_rewarded([&](bool completed) { outcomes.push_back(completed); });
  key(SDLK_ESCAPE);
  EXPECT_EQ(ads.showing(), window_ads::overlay::rewarded);
  wait(window_ads::video_length + 0.1);
  key(SDLK_ESCAPE);
  frame();
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(play, 0);
}

TEST_F(Keys, AnAdThatComesUpLetsGoOfTheStickAndHeldKeys) {
  into_play();
  auto axis = [&] { return rt->eng().input().get_axis("Vertical"); };
  hold(SDLK_UP, true);
  frame();
  frame();
  EXPECT_GT(axis(), 0.5F);
  ads.show_interstitial();
  frame();
  frame();
  EXPECT_EQ(axis(), 0) << "the held key lets go under the ad";
  hold(SDLK_UP, false);
  ads.tick(3.5F);
  key(SDLK_ESCAPE);
  // A finger on the stick when the ad comes up is lifted too.
  vec2 stick = obj(hud + "/JoystickArea").get_component<rect_transform>()->screen_rect().center();
  mouse(SDL_MOUSEBUTTONDOWN, stick);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Sint32>(stick.x);
  e.motion.y = static_cast<Sint32>(1080 - stick.y - 80);
  SDL_PushEvent(&e);
  frame();
  frame();
  EXPECT_GT(axis(), 0.5F);
  ads.show_interstitial();
  frame();
  frame();
  EXPECT_EQ(axis(), 0);
}

}  // namespace
}  // namespace prowl::testing
