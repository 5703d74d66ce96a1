// The first run: name and flag dialog, tutorial steps, story typer, loading overlay.
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "menu/menu_fixture.h"
#include "menu/text_typer.h"
#include "menu/tutorial.h"

namespace prowl::testing {
namespace {

// ---- name and flag dialog ---------------------------------------------------------------------

// The dialog over a main menu that has only its flag pictures and name label wired.
struct dialog_world {
  // The world is declared before the profile because members are built in order and the profile is
  // made from the world's store.
  test_world w;
  profile p{w.store};

  // The values from fill are stored before the scene loads, so the menu and the dialog find them
  // there when they start.
  explicit dialog_world(const std::function<void(profile&)>& fill = {}) {
    if (fill) fill(p);
    scene_builder b("MainMenu");
    auto& main = b.object("Main");
    nlohmann::json pictures = nlohmann::json::array();
    for (int i = 0; i < menu_flag_count; ++i) {
      // Every picture starts hidden, so one that is visible later was shown by the script.
      main.child("Flag" + std::to_string(i)).active(false);
      pictures.push_back("/Main/Flag" + std::to_string(i));
    }
    main.child("Name").add("Text");
    b.object("Menu").add("MainMenuScript", {{"Flag", pictures}, {"NameText", "/Main/Name"}});
    auto& dialog = b.object("Dialog");
    nlohmann::json marks = nlohmann::json::array();
    for (int i = 0; i < menu_flag_count; ++i) {
      auto& flag = dialog.child("FlagBtn" + std::to_string(i));
      // Each button passes its own index as the argument, and that index is the flag number that
      // ends up in the profile.
      flag.add("Button", {{"on_click",
                           {{{"target", "/Dialog"},
                             {"component", "EnterNameAndFlagScript"},
                             {"op", "EnterNamesFlags"},
                             {"arg", i}}}}});
      flag.child("Mark").active(false);
      marks.push_back("/Dialog/FlagBtn" + std::to_string(i) + "/Mark");
    }
    dialog.child("Input").add("InputField", {{"character_limit", 12}});
    dialog.child("OK").add("Button", {{"on_click",
                                       {{{"target", "/Dialog"},
                                         {"component", "EnterNameAndFlagScript"},
                                         {"op", "OkBtnClicked"}}}}});
    dialog.child("Hint").add("Text");
    dialog.add("EnterNameAndFlagScript", {{"Flags", marks},
                                          {"InputField", "/Dialog/Input"},
                                          {"OKBtn", "/Dialog/OK"},
                                          {"Hint", "/Dialog/Hint"},
                                          {"Handler", "/Menu"}});
    w.load(b);
    // One frame lets the scene's start code run before a test looks at it.
    w.frames(1);
  }
  // This changes the text alone. The OK button and the hint catch up on a later frame, so tests
  // run a frame before they check them.
  void type(const std::string& name) { w.get<input_field>("/Dialog/Input").set_text(name); }
  bool ok_enabled() { return w.get<button>("/Dialog/OK").interactable; }
  // Gives one entry per flag in index order. The suffix lets the same helper read the menu's
  // pictures and the marks that lie beneath the dialog's buttons.
  std::vector<bool> shown(const std::string& prefix, const std::string& suffix = "") {
    std::vector<bool> out;
    for (int i = 0; i < menu_flag_count; ++i)
      out.push_back(w.active(prefix + std::to_string(i) + suffix));
    return out;
  }
};

TEST(MenuNameDialog, SceneStartShowsTheStoredFlagAndName) {
  dialog_world d([](profile& p) {
    p.set(keys::Flag, 3);
    p.set(keys::Name, "Zed");
  });
  EXPECT_EQ(d.shown("/Main/Flag"), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(d.w.text("/Main/Name"), "Zed");
  // A stored flag and name do not count as choices made in the dialog, so OK stays shut.
  EXPECT_FALSE(d.ok_enabled());
}

TEST(MenuNameDialog, OkNeedsAFlagChosenAndANonEmptyName) {
  struct row {
    const char* name;
    bool choose_flag;
    std::string typed;
    bool enabled;
    std::string hint;  // what the line over OK says while it is shut ("" when hidden)
  };
  const row rows[] = {
      {"nothing yet", false, "", false, "Type a name and pick a flag"},
      {"name without flag", false, "Kito", false, "Pick a flag to go on"},
      {"flag without name", true, "", false, "Type a name to go on"},
      {"flag and name", true, "Kito", true, ""},
      {"a name of spaces counts", true, "   ", true, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    dialog_world d;
    if (r.choose_flag) {
      ASSERT_TRUE(d.w.click("/Dialog/FlagBtn1"));
    }
    d.type(r.typed);
    // The hint and the state of OK are refreshed by this frame; without it the checks would see
    // them as they were before typing.
    d.w.frames(1);
    EXPECT_EQ(d.ok_enabled(), r.enabled);
    EXPECT_EQ(d.w.active("/Dialog/Hint"), !r.hint.empty());
    if (!r.hint.empty()) {
      EXPECT_EQ(d.w.text("/Dialog/Hint"), r.hint);
    }
    // A click reports whether the button took it, so a shut OK must return false and, as the next
    // check shows, leave the Tutorial key unwritten.
    EXPECT_EQ(d.w.click("/Dialog/OK"), r.enabled);
    EXPECT_EQ(d.w.store.find("Tutorial").has_value(), r.enabled);
  }
}

TEST(MenuNameDialog, ConfirmStoresAndShowsOnTheMenu) {
  // Flag 1 is stored first so that the confirmed flag 2 has something to replace: the old picture
  // must go as the new one appears.
  dialog_world d([](profile& p) { p.set(keys::Flag, 1); });
  EXPECT_EQ(d.shown("/Main/Flag"), (std::vector<bool>{false, true, false, false}));
  d.w.click("/Dialog/FlagBtn2");
  d.type("Kito");
  d.w.frames(1);
  ASSERT_TRUE(d.w.click("/Dialog/OK"));
  EXPECT_EQ(d.p.get(keys::Flag), 2);
  EXPECT_EQ(d.p.get(keys::Name), "Kito");
  EXPECT_EQ(d.p.get(keys::Tutorial), 1);
  // No frame is run after the click, so the menu must be updated within the press itself.
  EXPECT_EQ(d.shown("/Main/Flag"), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(d.w.text("/Main/Name"), "Kito");
  EXPECT_TRUE(d.w.active("/Dialog"));  // the scene closes it, not the dialog
}

TEST(MenuNameDialog, LaterFlagChoiceReplacesTheEarlierOne) {
  dialog_world d;
  d.w.click("/Dialog/FlagBtn1");
  d.w.click("/Dialog/FlagBtn3");
  // Choosing flag 3 must also clear the mark on flag 1, so at most one mark shows at a time.
  EXPECT_EQ(d.shown("/Dialog/FlagBtn", "/Mark"), (std::vector<bool>{false, false, false, true}));
  d.type("Asha");
  d.w.frames(1);
  d.w.click("/Dialog/OK");
  EXPECT_EQ(d.p.get(keys::Flag), 3);
}

TEST(MenuNameDialog, NameClearedBeforeTheButtonCaughtUpStoresNothing) {
  dialog_world d;
  d.w.click("/Dialog/FlagBtn0");
  d.type("Kito");
  d.w.frames(1);
  ASSERT_TRUE(d.ok_enabled());
  d.type("");  // cleared in the same frame as the press
  // OK is still enabled from the earlier name because no frame has passed, so the press goes
  // through and the handler has to turn the empty name away itself.
  d.w.click("/Dialog/OK");
  EXPECT_FALSE(d.w.store.find("Name").has_value());
  EXPECT_FALSE(d.w.store.find("Tutorial").has_value());
}

// ---- tutorial -----------------------------------------------------------------------------------

struct tutorial_world {
  test_world w;
  static constexpr int steps = 4;

  // The menu is loaded first and takes build index 0, which makes the tutorial's scene index 1,
  // the one opened here and expected again after the reload.
  tutorial_world() {
    scene_builder menu("MainMenu");
    menu.object("Nothing");
    scene_builder b("Gameplay");
    auto& ui = b.object("UI");
    nlohmann::json btns = nlohmann::json::array(), hands = nlohmann::json::array(),
                   texts = nlohmann::json::array();
    for (int i = 0; i < steps; ++i) {
      ui.child("Btn" + std::to_string(i)).active(false);
      ui.child("Hand" + std::to_string(i)).active(false);
      btns.push_back("/UI/Btn" + std::to_string(i));
      hands.push_back("/UI/Hand" + std::to_string(i));
      texts.push_back("Step " + std::to_string(i));
    }
    // The label starts with a text that is not "Step 0", so a test can tell that the first step
    // leaves the label alone.
    ui.child("Text").add("Text", {{"text", "Move with the stick"}});
    ui.child("Loading").active(false);
    b.object("Tutorial")
        .add("TutorialScript", {{"Btns", btns},
                                {"Hands", hands},
                                {"DisplayObjectives", texts},
                                {"Displaytext", "/UI/Text"},
                                {"Loading", "/UI/Loading"}});
    w.load(menu);
    w.add_scene(b);
    w.open(1);
    w.frames(1);
  }
  // Advances one step by calling the handler by name. On the last step the same call ends the
  // tutorial.
  void ok() { w.eng.call(w.get<TutorialScript>("/Tutorial"), "OkbtnClicked"); }
  std::vector<bool> shown(const char* what) {
    std::vector<bool> out;
    for (int i = 0; i < steps; ++i) out.push_back(w.active("/UI/" + (what + std::to_string(i))));
    return out;
  }
  // Waits out the reload delay and tells whether the scene was loaded again.
  void expect_reload_after_delay() {
    // The old scene's address is kept for comparison alone; it must not be dereferenced once the
    // reload has happened.
    scene* before = &w.eng.active_scene();
    // The reload must fall between 4.7 s and 4.9 s after the tutorial ends, so this has to be
    // called straight after the ending step or skip.
    w.wait(4.7);
    EXPECT_EQ(&w.eng.active_scene(), before);
    w.wait(0.2);
    EXPECT_NE(&w.eng.active_scene(), before);
    EXPECT_EQ(w.eng.active_scene().build_index(), 1);
    // The overlay was showing before the reload and is built hidden, so finding it hidden shows
    // that the scene was made anew.
    EXPECT_FALSE(w.active("/UI/Loading"));
  }
};

TEST(MenuTutorial, StepsThenTheEnd) {
  tutorial_world t;
  // The first step is shown by the scene start alone, before any press.
  EXPECT_EQ(t.shown("Btn"), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(t.shown("Hand"), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(t.w.text("/UI/Text"), "Move with the stick");
  struct row {
    std::vector<bool> btns, hands;
    const char* text;
  };
  // Each press moves the button and the hand together and hides the previous pair; three presses
  // reach the last of the four steps.
  const row rows[] = {
      {{false, true, false, false}, {false, true, false, false}, "Step 1"},
      {{false, false, true, false}, {false, false, true, false}, "Step 2"},
      {{false, false, false, true}, {false, false, false, true}, "Step 3"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    t.ok();
    EXPECT_EQ(t.shown("Btn"), r.btns);
    EXPECT_EQ(t.shown("Hand"), r.hands);
    EXPECT_EQ(t.w.text("/UI/Text"), r.text);
  }
  // Reaching the last step is not enough to finish: the tutorial counts as done when that step is
  // confirmed too.
  EXPECT_FALSE(t.w.store.find("Tutorial").has_value());
  t.ok();
  EXPECT_EQ(profile(t.w.store).get(keys::Tutorial), 1);
  EXPECT_TRUE(t.w.active("/UI/Loading"));
  t.expect_reload_after_delay();
}

TEST(MenuTutorial, SkipAtTheFirstStep) {
  tutorial_world t;
  t.w.eng.call(t.w.get<TutorialScript>("/Tutorial"), "skipbtnclicked");
  EXPECT_EQ(profile(t.w.store).get(keys::Tutorial), 1);
  EXPECT_TRUE(t.w.active("/UI/Loading"));
  // Skipping does not walk through the remaining steps; the first one stays on screen under the
  // loading overlay until the reload.
  EXPECT_EQ(t.shown("Btn"), (std::vector<bool>{true, false, false, false}));
  t.expect_reload_after_delay();
}

// ---- story typer
// ----------------------------------------------------------------------------------

struct typer_world {
  test_world w;

  // The story is built inactive, so typing begins when a test activates it and times are measured
  // from there. The scene name is a parameter because the OK button depends on it.
  typer_world(const std::string& scene_name, float pause, const std::string& text) {
    scene_builder b(scene_name);
    b.object("OK").active(false);
    b.object("Music").add("AudioSource");
    b.object("Story")
        .active(false)
        .add("Text", {{"text", text}})
        .add("TextTyper", {{"letterPause", pause}, {"okbutton", "/OK"}, {"MusicBg", "/Music"}});
    w.load(b);
    w.frames(1);
  }
  std::string shown() { return w.text("/Story"); }
};

TEST(MenuTyper, TypesOneLetterPerPause) {
  typer_world t("Gameplay", 0.1F, "ABCDEFGHIJ");
  t.w.obj("/Story").set_active(true);
  const double start = t.w.eng.unscaled_time();
  for (int k = 0; k < 10; ++k) {
    // Each wait aims at a fixed moment after the start, halfway between two letters, so small
    // overshoots do not add up. The first letter comes at once: for k = 3 the check is at 0.35 s
    // and expects "ABCD".
    t.w.wait(start + 0.05 + 0.1 * k - t.w.eng.unscaled_time());
    EXPECT_EQ(t.shown(), std::string("ABCDEFGHIJ").substr(0, k + 1)) << k;
  }
  t.w.wait(1.0);
  EXPECT_EQ(t.shown(), "ABCDEFGHIJ");
  // Typing must end its sequence after the last letter and not leave it running idle.
  EXPECT_EQ(t.w.eng.running_sequences(t.w.get<TextTyper>("/Story")), 0U);
}

TEST(MenuTyper, OkButtonThreeSecondsAfterTypingStartsOutsideTheMainMenu) {
  struct row {
    const char* scene;
    bool ok_later;
  };
  for (row r : {row{"Gameplay", true}, row{"MainMenu", false}}) {
    SCOPED_TRACE(r.scene);
    // Typing lasts 5 s, so the button comes while letters are still being added.
    typer_world t(r.scene, 0.5F, "ABCDEFGHIJ");
    t.w.obj("/Story").set_active(true);
    // The button is due three seconds after activation, so it is looked for at 2.9 s and again at
    // 3.1 s.
    t.w.wait(2.9);
    EXPECT_FALSE(t.w.active("/OK"));
    t.w.wait(0.2);
    EXPECT_EQ(t.w.active("/OK"), r.ok_later);
    // At 3.1 s seven letters are out, those due from 0 to 3.0 s in steps of 0.5, so the button
    // does not wait for the typing to end.
    EXPECT_LT(t.shown().size(), 10U);
    // By now typing has long finished, which shows that in the main menu the button does not turn
    // up later either.
    t.w.wait(10);
    EXPECT_EQ(t.w.active("/OK"), r.ok_later);
    EXPECT_EQ(t.shown(), "ABCDEFGHIJ");
  }
}

TEST(MenuTyper, ReactivatedMidwayTypesTheWholeTextAgain) {
  typer_world t("MainMenu", 0.1F, "ABCDEFGHIJ");
  t.w.obj("/Story").set_active(true);
  // Letters fall at 0, 0.1, 0.2 and 0.3 s, so four are out when the story is hidden.
  t.w.wait(0.35);
  ASSERT_EQ(t.shown(), "ABCD");
  t.w.obj("/Story").set_active(false);
  EXPECT_EQ(t.shown(), "ABCDEFGHIJ");  // the label keeps its whole text while hidden
  t.w.obj("/Story").set_active(true);
  t.w.wait(0.05);
  // Typing starts over from "A" and does not go on from "D". It depends on the full text being
  // back in the label by then; otherwise just "ABCD" would be typed.
  EXPECT_EQ(t.shown(), "A");
  t.w.wait(1.0);
  EXPECT_EQ(t.shown(), "ABCDEFGHIJ");
}

TEST(MenuTyper, DeactivatedBeforeTypingStartsKeepsItsText) {
  typer_world t("MainMenu", 0.1F, "Hello");
  t.w.obj("/Story").set_active(true);
  t.w.obj("/Story").set_active(false);  // the scheduled start falls due while hidden
  t.w.frames(2);
  EXPECT_EQ(t.shown(), "Hello");
  // The start that fell due while hidden must not leave a sequence behind, or it could type
  // alongside the one begun by the next activation.
  EXPECT_EQ(t.w.eng.running_sequences(t.w.get<TextTyper>("/Story")), 0U);
  t.w.obj("/Story").set_active(true);
  t.w.wait(1.0);
  EXPECT_EQ(t.shown(), "Hello");
}

TEST(MenuTyper, EmptyTextAndMusic) {
  typer_world t("MainMenu", 0.1F, "");
  t.w.obj("/Story").set_active(true);
  t.w.frames(2);
  EXPECT_EQ(t.shown(), "");
  // With no letters to type the sequence must finish within these two frames.
  EXPECT_EQ(t.w.eng.running_sequences(t.w.get<TextTyper>("/Story")), 0U);
  t.w.eng.call(t.w.get<TextTyper>("/Story"), "MusicPlay");
  EXPECT_TRUE(t.w.get<audio_source>("/Music").is_playing());
}

// ---- loading overlay
// -----------------------------------------------------------------------------

TEST(MenuLoading, FiveTextsOverFiveSecondsThenHidden) {
  test_world w;
  scene_builder b("Gameplay");
  b.object("Text").add("Text");
  auto& overlay = b.object("Overlay");
  overlay.add("LoadingScript", {{"LoadingText", "/Text"}});
  // The script is given the label by path but not the bar, so the bar's place beneath the overlay
  // is part of what is tested.
  overlay.child("Frame").child("Bar").add("Image", {{"fill", 0}});
  w.load(b);
  struct row {
    double at;
    const char* text;
    float fill;
  };
  // Each row samples the middle of one second, when the text cannot be about to change. The bar
  // fills evenly over five seconds, so at 2.5 s it stands at 2.5 / 5 = 0.5.
  const row rows[] = {
      {0.5, "Collecting Information...", 0.1F},
      {1.5, "Loading Assets...", 0.3F},
      {2.5, "Setting Envoirnment...", 0.5F},
      {3.5, "Finalizing Gameplay...", 0.7F},
      {4.5, "Load Game...", 0.9F},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    // The wait is worked out from the clock, so each row is read at its own time whatever the
    // earlier waits overshot.
    w.wait(r.at - w.eng.unscaled_time());
    EXPECT_TRUE(w.active("/Overlay"));
    EXPECT_EQ(w.text("/Text"), r.text);
    EXPECT_NEAR(w.get<bar_image>("/Overlay/Frame/Bar").fill(), r.fill, 0.02F);
  }
  // This reaches 4.95 s, just before the end; the next 0.1 s passes the five-second mark and the
  // overlay must be gone.
  w.wait(0.45);
  EXPECT_TRUE(w.active("/Overlay"));
  w.wait(0.1);
  EXPECT_FALSE(w.active("/Overlay"));
  EXPECT_NEAR(w.get<bar_image>("/Overlay/Frame/Bar").fill(), 1.0F, 0.02F);
}

TEST(MenuLoading, PausedTimeHoldsTheOverlay) {
  test_world w;
  scene_builder b("Gameplay");
  b.object("Text").add("Text");
  auto& overlay = b.object("Overlay");
  overlay.add("LoadingScript", {{"LoadingText", "/Text"}});
  overlay.child("Frame").child("Bar").add("Image", {{"fill", 0}});
  w.load(b);
  // One frame runs at normal speed so that the first text is in place before time stops.
  w.frames(1);
  w.eng.set_time_scale(0);
  // Waiting goes on in unscaled time at a time scale of 0. Ten seconds is twice the overlay's
  // normal life, so a timer that ignored the scale would have hidden it.
  w.wait(10);
  EXPECT_TRUE(w.active("/Overlay"));
  EXPECT_EQ(w.text("/Text"), "Collecting Information...");
  // The frame before the pause may already have moved the bar a little, hence a small limit and
  // not exactly 0.
  EXPECT_LT(w.get<bar_image>("/Overlay/Frame/Bar").fill(), 0.01F);
}

}  // namespace
}  // namespace prowl::testing
