// Lock overlays take the touch: a locked level or environment cannot be pressed with a finger.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/autoplay.h"
#include "engine/ui.h"
#include "host/runtime.h"
#include "profile/counts.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "screen/ui_layout.h"
#include "services/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Brings the game to its menu on a fresh profile and asks which object a touch would land on. The
// constructor runs the opening to its end, at finds objects by path, and touch passes the middle
// of an object's rectangle to touch_target. Tests compare the address that comes back with the
// object expected, so touch itself presses nothing; presses are made with invoke_click on the
// button directly. After switching a panel on, the tests step one frame before they ask.
struct menu_run {
  prowl::testing::scratch_dir dir;
  std::unique_ptr<prowl::runtime> rt;
  menu_run() {
    prowl::runtime_options o;
    o.profile = dir / "profile.db";
    o.clock_ticks = 638'000'000'000'000'000ULL;
    rt = std::make_unique<prowl::runtime>(o);
    rt->eng().open_scene(0);
    // A fresh profile's opening, skipped as soon as it offers to be.
    for (int i = 0; i < 30; ++i) rt->step(1.0 / 30);
    // at throws when the object is not there, so an opening without its Skip object stops the test
    // here.
    at("/Canvas/AnimItems/Skip").get_component<prowl::button>()->invoke_click();
    // 150 frames, five seconds of game time, for the menu to follow the skipped opening.
    for (int i = 0; i < 5 * 30; ++i) rt->step(1.0 / 30);
  }
  // The game closes its profile before the folder goes.
  ~menu_run() { rt.reset(); }
  // Looks in the scene active at the time of the call, so the same helper serves after another
  // scene is loaded. A wrong path throws with its name instead of giving a null to dereference.
  prowl::scene_object& at(const std::string& path) {
    auto* o = rt->eng().active_scene().find(path);
    if (!o) throw std::runtime_error("no " + path);
    return *o;
  }
  // What a finger on the middle of `path` presses.
  prowl::scene_object* touch(const std::string& path) {
    // The object must have a rect_transform; the pointer is used unchecked.
    auto* r = at(path).get_component<prowl::rect_transform>();
    return prowl::touch_target(rt->eng().active_scene(), r->screen_rect().center(),
                               prowl::shown_banner(rt->eng()));
  }
};

}  // namespace

TEST(Locks, ALockedLevelTakesTheTouchAndAnOpenOneIsPressed) {
  menu_run m;
  m.at("/Canvas/LevelPanel").set_active(true);
  m.rt->step(1.0 / 30);
  EXPECT_EQ(m.touch("/Canvas/LevelPanel/Level1"), &m.at("/Canvas/LevelPanel/Level1"));
  // On a fresh profile only level 1 is open. For each other level the touch aims at the middle of
  // the level's button, and its Lock child must be what answers.
  for (int n = 2; n <= prowl::counts::levels; ++n) {
    const std::string b = "/Canvas/LevelPanel/Level" + std::to_string(n);
    EXPECT_EQ(m.touch(b), &m.at(b + "/Lock")) << n;
  }
}

TEST(Locks, ALockedEnvironmentTakesTheTouch) {
  menu_run m;
  m.at("/Canvas/AnimalPanel").set_active(true);
  m.rt->step(1.0 / 30);
  EXPECT_EQ(m.touch("/Canvas/AnimalPanel/Env1"), &m.at("/Canvas/AnimalPanel/Env1"));
  EXPECT_EQ(m.touch("/Canvas/AnimalPanel/Env2"), &m.at("/Canvas/AnimalPanel/Env2/Locked"));
  // Its buy button sits above the overlay and stays open.
  EXPECT_EQ(m.touch("/Canvas/AnimalPanel/Env2/Buy"), &m.at("/Canvas/AnimalPanel/Env2/Buy"));
}

TEST(Locks, TheWelcomeDialogCoversTheMenu) {
  menu_run m;
  // While the dialog is up, Play lies under it.
  EXPECT_NE(m.touch("/Canvas/MainMenuItems/PlayBtn"), &m.at("/Canvas/MainMenuItems/PlayBtn"));
  // No frame is stepped between this press and the next check, so Play must be reachable as soon
  // as the click returns.
  m.at("/Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later")
      .get_component<prowl::button>()
      ->invoke_click();
  EXPECT_EQ(m.touch("/Canvas/MainMenuItems/PlayBtn"), &m.at("/Canvas/MainMenuItems/PlayBtn"));
}

TEST(Taps, SelectOnTheAnimalScreenIsPressedNotAnEnvironment) {
  menu_run m;
  // The welcome dialog is put away first, as a player would have to do before reaching the menu
  // below it.
  m.at("/Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later")
      .get_component<prowl::button>()
      ->invoke_click();
  m.at("/Canvas/MainMenuItems/AnimalsBtn").get_component<prowl::button>()->invoke_click();
  m.rt->step(1.0 / 30);
  // One wrong answer here would mean that an environment or another overlay lies over that
  // control's middle.
  for (const char* b : {"SelectBtn", "Left", "Right", "Skin1", "Skin5", "Back"}) {
    const std::string path = std::string("/Canvas/AnimalPanel/") + b;
    EXPECT_EQ(m.touch(path), &m.at(path)) << b;
  }
  // Only the next locked environment offers a buy button, with its own price.
  EXPECT_FALSE(m.at("/Canvas/AnimalPanel/Env1/Buy").active_self());
  // On a fresh profile Env2 is the next one to buy: Env1 is already open, and Env3 has to wait its
  // turn.
  EXPECT_TRUE(m.at("/Canvas/AnimalPanel/Env2/Buy").active_self());
  EXPECT_FALSE(m.at("/Canvas/AnimalPanel/Env3/Buy").active_self());
  EXPECT_EQ(m.at("/Canvas/AnimalPanel/Env2/Buy").get_component<prowl::text_label>()->text,
            "20 gems");
}

TEST(Taps, ThePauseDialogTakesTapsDuringASplash) {
  menu_run m;
  // Stored before scene 1 loads, so the level starts with the tutorial marked as done.
  prowl::profile(m.rt->eng().store()).set(prowl::keys::Tutorial, 1);
  m.rt->eng().load_scene(1);
  for (int i = 0; i < 30; ++i) m.rt->step(1.0 / 30);
  for (const char* splash : {"CompleteSplash", "FailSplash"}) {
    // The splash is switched on by hand, without finishing or failing a level, and the pause
    // dialog must still get the touch.
    m.at(std::string("/Canvas/GameplayUI/") + splash).set_active(true);
    m.at("/Canvas/GameplayUI/PauseDialog").set_active(true);
    m.rt->step(1.0 / 30);
    for (const char* b : {"Resume", "Restart", "Home"}) {
      const std::string path = std::string("/Canvas/GameplayUI/PauseDialog/") + b;
      EXPECT_EQ(m.touch(path), &m.at(path)) << splash << " " << b;
    }
    // Switched off again so that the second round has FailSplash alone; the pause dialog stays on
    // between rounds.
    m.at(std::string("/Canvas/GameplayUI/") + splash).set_active(false);
  }
}
