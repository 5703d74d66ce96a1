// The player's contacts, the pick button, the level ends from the player's side, and the two
// small level triggers.
#include <gtest/gtest.h>

#include <algorithm>

#include "../gameplay/gameplay_fixture.h"
#include "../gameplay/gameplay_test_util.h"
#include "engine/animal_controller.h"
#include "engine/minimap.h"
#include "engine/scene.h"
#include "gameplay/level_rules.h"
#include "profile/counts.h"
#include "world/player_handler.h"
#include "world/simple_joystick.h"

namespace prowl::testing {
namespace {

namespace p = gameplay_paths;
constexpr const char* pick = "/PickBtn";
constexpr const char* black = "/Black";
constexpr const char* end_scene = "/EndScene";

// Becomes a root object found as "/" + name, so names within one list should differ. The tag is
// what the tests vary to choose the reaction to a contact.
struct item {
  std::string name;
  std::string tag;
};

// The gameplay fixture with the player's handler wired and tagged items laid out in a row
// far from the player, each reached by moving the player onto it.
struct player_world {
  test_world w;
  // Kept as passed in and stored in the profile unclamped; only the index of the target holders is
  // clamped to 1..20.
  int level;
  vec3 home;

  // Builds the scene, writes the profile, loads, then starts play. The profile has to be written
  // before load_gameplay so that the run finds its level and a finished tutorial. The holders
  // argument sets how many targets the played level gets.
  explicit player_world(int lvl, std::vector<item> items, int holders = 2) : level(lvl) {
    scene_builder b("Gameplay");
    gameplay_fixture_options fo;
    // The stored level may lie past the last; the level played is its nearest real one.
    fo.targets[static_cast<std::size_t>(std::clamp(level, 1, 20) - 1)] = holders;
    gameplay_fixture fx = build_gameplay_scene(b, fo);
    // Both jaw displays start hidden, so a test that later finds one active knows the pick
    // switched it on.
    fx.player->child("GhostJaw").active(false);
    fx.player->child("PlantJaw").active(false);
    fx.player->add("Collider")
        .add("PlayerHandlerScript", {{"PickBtn", pick},
                                     {"GhostinJaw", "/Player/GhostJaw"},
                                     {"PlantinJaw", "/Player/PlantJaw"},
                                     {"Handler", p::controller},
                                     {"finalpos", "/FinalPos"},
                                     {"BlackImg", black},
                                     {"level18endscene", end_scene},
                                     {"picksound", "/PickSound"}});
    b.object("FinalPos").active(false);
    b.object("EndScene").active(false);
    b.object("PickSound").add("AudioSource");
    b.object("Stick").add("SimpleJoystick");
    b.object("Black");
    // Hidden until something is in reach.
    b.object("PickBtn").active(false).add("Button", {{"on_click",
                                                      {{{"target", p::player},
                                                        {"component", "PlayerHandlerScript"},
                                                        {"op", "PickBtnClicked"}}}}});
    // Items stand 5 units apart from z = 50: the first at 50, the second at 55, and an eleventh at
    // 100. The gaps let the player be moved onto one item at a time.
    for (std::size_t i = 0; i < items.size(); ++i)
      b.object(items[i].name)
          .tag(items[i].tag)
          .position({0, 0, 50.0F + 5.0F * static_cast<float>(i)})
          .add("Collider")
          .add("MinimapMarker");
    profile(w.store).set(keys::CurrentLevel, level);
    profile(w.store).set(keys::Tutorial, 1);
    load_gameplay(w, b);
    w.frames(1);
    begin_play(w);
    w.frames(1);
    // Read once play has begun, so leave() returns the player to where the level really left it.
    home = w.obj(p::player).position();
  }

  PlayerHandlerScript& handler() { return w.get<PlayerHandlerScript>(p::player); }
  scene_object& player() { return w.obj(p::player); }
  // Moves the player straight onto the item and runs one frame so the contact is handled. The
  // item's position is looked up on each call, and an item that has been switched off is still
  // found, which the Complete test relies on.
  void enter(const std::string& name) {
    player().set_position(w.obj("/" + name).position());
    w.frames(1);
  }
  // Going back to the start position ends the contact; the frame lets the exit be handled before
  // the test looks at anything.
  void leave() {
    player().set_position(home);
    w.frames(1);
  }
  void touch(const std::string& name) {
    enter(name);
    leave();
  }
  // Counts log lines that equal the text exactly; a line merely containing it does not count.
  int log_count(const std::string& line) {
    return static_cast<int>(std::count(w.log.lines().begin(), w.log.lines().end(), line));
  }
  // Level completion is observed through its sound, so a level that ended twice would show up as
  // 2.
  int completions() { return sounds_played(w, p::sound("CompleteSound")); }
};

// The pick button shows only where a press picks something on the level, and goes once it has.
TEST(WorldPlayer, PickUpsByTagAndLevel) {
  struct row {
    const char* name;
    int level;
    const char* tag;
    bool picked;       // the button shows, and a press takes the thing
    const char* jaw;   // the carried display shown, or ""
    int skill2;        // "SkillLocked2" afterwards
    const char* icon;  // what the button shows it would take
  };
  // A profile that has finished the last level stores one past it and plays the last level.
  const int done = counts::levels + 1;
  // Taken from the level rules, so the row for the finished campaign follows the rule table if the
  // last level's power setting changes.
  const bool last_has_power = level_rules::rule(counts::levels).power_unlocks_skill;
  const row rows[] = {
      {"ghost in level 9", 9, "Ghost", true, "/Player/GhostJaw", 0, "head_ghost"},
      {"ghost elsewhere: no button", 10, "Ghost", false, "", 0, "head_ghost"},
      {"plant in level 3", 3, "Plant", true, "/Player/PlantJaw", 0, "marker_plant"},
      {"plant in level 15", 15, "Plant", true, "/Player/PlantJaw", 0, "marker_plant"},
      {"power in level 8", 8, "power", true, "", 1, "marker_power"},
      {"power in level 20", 20, "power", true, "", 1, "marker_power"},
      {"power with the campaign done stored", done, "power", last_has_power, "",
       last_has_power ? 1 : 0, "marker_power"},
      {"power elsewhere: no button", 10, "power", false, "", 0, "marker_power"},
      {"herb in level 13, which nothing picks: no button", 13, "Herb", false, "", 0,
       "marker_plant"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // A new world for each row gives each one its own store, so an unlocked skill or a shown jaw
    // cannot carry over to the next row.
    player_world pw(r.level, {{"Thing", r.tag}});
    EXPECT_FALSE(pw.w.active(pick));
    pw.enter("Thing");
    // Checked before the visibility, because the icon is expected to be set even where the button
    // stays hidden, as with the ghost in level 10.
    EXPECT_EQ(pw.w.get<button>(pick).icon, r.icon);
    ASSERT_EQ(pw.w.active(pick), r.picked);
    if (!r.picked) continue;
    ASSERT_TRUE(pw.w.click(pick));
    EXPECT_FALSE(pw.w.obj("/Thing").active_self());
    EXPECT_FALSE(pw.w.active(pick)) << "nothing is left to pick";
    // Both displays are compared with the row's path. An empty jaw matches neither, so such rows
    // require both to stay hidden.
    for (const char* jaw : {"/Player/GhostJaw", "/Player/PlantJaw"})
      EXPECT_EQ(pw.w.active(jaw), std::string(jaw) == r.jaw) << jaw;
    EXPECT_EQ(profile(pw.w.store).get(keys::SkillLocked(2)), r.skill2);
    if (std::string(r.tag) == "Plant") {
      EXPECT_TRUE(pw.w.get<minimap_marker>("/Thing").hidden());
    }
  }
}

TEST(WorldPlayer, LeavingHidesThePickButton) {
  // The first pair fixes the element type and the braces after it are converted to it. The herb is
  // tried in level 14, where it does bring up the button, unlike in level 13.
  for (auto [tag, level] : {std::pair{"Ghost", 9}, {"Plant", 3}, {"power", 8}, {"Herb", 14}}) {
    SCOPED_TRACE(tag);
    player_world pw(level, {{"Thing", tag}});
    pw.enter("Thing");
    EXPECT_TRUE(pw.w.active(pick));
    pw.leave();
    EXPECT_FALSE(pw.w.active(pick));
    // The exit must also clear the remembered objects, or a later press could act on something out
    // of reach.
    EXPECT_EQ(pw.handler().Ghost, nullptr);
    EXPECT_EQ(pw.handler().Plant, nullptr);
    EXPECT_EQ(pw.handler().power, nullptr);
  }
}

TEST(WorldPlayer, LevelNineOpensTheWayAtTheThirdGhost) {
  player_world pw(9, {{"G1", "Ghost"}, {"G2", "Ghost"}, {"G3", "Ghost"}});
  scene& s = pw.w.eng.active_scene();
  scene_object& more = pw.w.obj(p::level(9, "#4"));
  // The added children start inactive, so an active flag seen in the loop comes from a pick.
  s.create_object("Gate0", &more).set_active(false);
  s.create_object("Gate1", &more).set_active(false);
  const std::string ghosts[] = {"G1", "G2", "G3"};
  for (int i = 0; i < 3; ++i) {
    pw.enter(ghosts[i]);
    ASSERT_TRUE(pw.w.click(pick));
    EXPECT_EQ(pw.handler().GhostPickCount, i + 1);
    // i == 2 is the third ghost: after picks one and two the holder and its child must both still
    // be closed.
    EXPECT_EQ(pw.w.obj(p::level(9, "#4")).active_self(), i == 2);
    EXPECT_EQ(pw.w.obj(p::level(9, "#4/#1")).active_self(), i == 2);
    pw.leave();
  }
}

TEST(WorldPlayer, APickedGhostIsNotCountedAgain) {
  player_world pw(9, {{"G1", "Ghost"}, {"Bush", "Herb"}});
  pw.enter("G1");
  ASSERT_TRUE(pw.w.click(pick));
  // The picked ghost left without an exit, so it is still remembered; another press (a herb
  // here picks nothing, so no button shows for it) counts nothing more.
  pw.enter("Bush");
  // The button's on_click names this same method, so calling it directly has the effect of a press
  // while the button is hidden.
  pw.handler().PickBtnClicked();
  EXPECT_EQ(pw.handler().GhostPickCount, 1);
}

TEST(WorldPlayer, LevelFourteenPickOpensTheNextStage) {
  player_world pw(14, {});
  // Switched on first, so finding it inactive after the press proves that the press closed it.
  pw.w.obj(p::level(14, "#2")).set_active(true);
  pw.handler().PickBtnClicked();
  EXPECT_FALSE(pw.w.obj(p::level(14, "#2")).active_self());
  EXPECT_TRUE(pw.w.obj(p::level(14, "#1")).active_self());
  EXPECT_TRUE(pw.w.get<minimap_marker>(p::level(14, "#1")).visible());
}

TEST(WorldPlayer, PickWithNothingInReachDoesNothingOutsideLevelFourteen) {
  // Level 8 is one where a picked power unlocks the skill, so the zero below shows that the level
  // alone is not enough.
  player_world pw(8, {});
  pw.handler().PickBtnClicked();
  EXPECT_EQ(profile(pw.w.store).get(keys::SkillLocked(2)), 0);
  EXPECT_FALSE(pw.w.active("/Player/PlantJaw"));
  EXPECT_FALSE(pw.w.active("/Player/GhostJaw"));
}

TEST(WorldPlayer, CompleteTriggerEndsTheLevelOnceAfterTheBlackScreen) {
  struct row {
    int level;
    // Seconds from the contact to the completion sound, and from the contact until the black
    // screen goes.
    double to_comp, black_off;
    int abc;
  };
  for (const row& r : {row{3, 0.5, 1, 0}, row{10, 1, 2, 1}}) {
    SCOPED_TRACE(r.level);
    player_world pw(r.level, {{"Goal", "Complete"}});
    // In level 3 the opening black image would still be showing, and the check after the contact
    // would pass without the trigger doing anything.
    pw.w.obj(black).set_active(false);
    pw.enter("Goal");
    EXPECT_FALSE(pw.w.obj("/Goal").active_self());
    EXPECT_TRUE(pw.w.active(black));
    EXPECT_FALSE(pw.w.obj(p::buttons).active_self());
    EXPECT_EQ(pw.log_count("Abc"), r.abc);
    // The waits probe just before and after each deadline. For level 3 they add up to 0.45, 0.55,
    // 0.95 and 1.05 s, around 0.5 and 1; for level 10 to 0.95, 1.05, 1.95 and 2.05 s, around 1 and
    // 2.
    pw.w.wait(r.to_comp - 0.05);
    EXPECT_EQ(pw.completions(), 0);
    pw.w.wait(0.1);
    EXPECT_EQ(pw.completions(), 1);
    pw.w.wait(r.black_off - r.to_comp - 0.1);
    EXPECT_TRUE(pw.w.active(black));
    pw.w.wait(0.1);
    EXPECT_FALSE(pw.w.active(black));
    pw.leave();
    // The goal is inactive by now, so stepping on its place again must not start a second
    // completion; 3 s outlasts both rows' delays.
    pw.enter("Goal");
    pw.w.wait(3);
    EXPECT_EQ(pw.completions(), 1);
  }
}

TEST(WorldPlayer, TenthCoinCompletesLevelsEightAndTwelveOnly) {
  for (int level : {8, 12, 10}) {
    SCOPED_TRACE(level);
    std::vector<item> coins;
    // Eleven coins, one more than the tenth that ends the level.
    for (int i = 0; i < 11; ++i) coins.push_back({"Coin" + std::to_string(i), "Coin"});
    player_world pw(level, coins);
    for (int i = 0; i < 9; ++i) pw.touch("Coin" + std::to_string(i));
    EXPECT_EQ(pw.handler().coincount, 9);
    EXPECT_EQ(sounds_played(pw.w, p::sound("CoinSound")), 9);
    EXPECT_EQ(pw.log_count("Abc"), 0);
    pw.touch("Coin9");
    pw.touch("Coin10");  // a coin past the tenth must not end the level a second time
    // Counting goes on past ten, so the end has to be tied to reaching ten rather than to having
    // at least ten.
    EXPECT_EQ(pw.handler().coincount, 11);
    const bool ends = level != 10;
    EXPECT_EQ(pw.log_count("Abc"), ends ? 1 : 0);
    pw.w.wait(2);
    EXPECT_EQ(pw.completions(), ends ? 1 : 0);
  }
}

TEST(WorldPlayer, CheckpointsPlayAndOpenTheFinalPosition) {
  for (const char* tag : {"Check", "Check1"}) {
    SCOPED_TRACE(tag);
    player_world pw(10, {{"Point", tag}});
    pw.enter("Point");
    EXPECT_EQ(sounds_played(pw.w, "/PickSound"), 1);
    EXPECT_FALSE(pw.w.obj("/Point").active_self());
    // Both tags play the sound and use up the checkpoint, but "Check1" must leave the final
    // position closed.
    EXPECT_EQ(pw.w.active("/FinalPos"), std::string(tag) == "Check");
  }
}

TEST(WorldPlayer, JumpStopSwapsThePlayersBodyBehindTheBlackScreen) {
  player_world pw(10, {{"Ledge", "JumpStop"}});
  // Both old bodies are switched on so that the swap has something visible to turn off.
  pw.w.obj("/Player/Child0").set_active(true);
  pw.w.obj("/Player/Child1").set_active(true);
  pw.enter("Ledge");
  EXPECT_FALSE(pw.w.obj("/Ledge").active_self());
  EXPECT_TRUE(pw.w.active(black));
  // Probes at 0.95 and 1.05 s bracket the swap at one second; the black screen must still cover it
  // then and be gone by 2.05 s.
  pw.w.wait(0.95);
  EXPECT_TRUE(pw.w.obj("/Player/Child0").active_self());
  pw.w.wait(0.1);
  EXPECT_FALSE(pw.w.obj("/Player/Child0").active_self());
  EXPECT_FALSE(pw.w.obj("/Player/Child1").active_self());
  EXPECT_TRUE(pw.w.obj("/Player/Child2").active_self());
  // The joystick has to be pointed at the new body too, or it would keep driving the hidden one.
  EXPECT_EQ(pw.w.get<SimpleJoystick>("/Stick").PlayerAnimator, &pw.w.obj("/Player/Child2"));
  EXPECT_TRUE(pw.w.active(black));
  pw.w.wait(1);
  EXPECT_FALSE(pw.w.active(black));
}

TEST(WorldPlayer, WaterHidesThePlayerAndCompletesFiveSecondsLater) {
  player_world pw(18, {{"Lake", "Water"}});
  pw.enter("Lake");
  EXPECT_FALSE(pw.player().active_self());
  EXPECT_FALSE(pw.w.obj("/Lake").active_self());
  EXPECT_FALSE(pw.w.obj(p::level(18, "#1/#1")).active_self());
  EXPECT_TRUE(pw.w.active(black));
  EXPECT_TRUE(pw.w.active(end_scene));
  pw.w.wait(2.05);
  EXPECT_FALSE(pw.w.active(black));
  // The running total is 4.95 s here and 5.05 s after the next wait, on either side of the five
  // seconds.
  pw.w.wait(2.9);
  EXPECT_EQ(pw.completions(), 0);
  pw.w.wait(0.1);
  EXPECT_EQ(pw.completions(), 1);  // scheduled on the player, which is inactive by now
}

TEST(WorldPlayer, OpeningBlackImageLiftsAfterFourSecondsFromLevelSix) {
  for (int level : {5, 6}) {
    SCOPED_TRACE(level);
    player_world pw(level, {});
    // Checks at 3.9 and 4.1 s. Level 5 is the control: its black image must still be there after
    // the second wait.
    pw.w.wait(3.9);
    EXPECT_TRUE(pw.w.active(black));
    pw.w.wait(0.2);
    EXPECT_EQ(pw.w.active(black), level < 6);
  }
}

TEST(WorldPlayer, DelayHoldsTheControlsForThreeQuarters) {
  player_world pw(10, {});
  auto& controls = pw.w.get<animal_controller>(p::player);
  pw.handler().delay();
  pw.w.frames(1);
  EXPECT_FALSE(controls.enabled());
  // At about 0.7 s the controls must still be off, and at about 0.8 s back on, which brackets the
  // 0.75 s hold.
  pw.w.wait(0.7);
  EXPECT_FALSE(controls.enabled());
  pw.w.wait(0.1);
  EXPECT_TRUE(controls.enabled());
}

TEST(WorldLevelTriggers, NewColliderFailsTheLevelOnlyForComplete) {
  for (const char* tag : {"Player", "Complete"}) {
    SCOPED_TRACE(tag);
    player_world pw(10, {{"Cub", tag}, {"Trap", "Untagged"}});
    // The cub is laid out next to the trap, so it is moved well away before the trap gets its
    // trigger; the contact then comes from the move below.
    pw.w.obj("/Cub").set_position({0, 0, -60});
    pw.w.obj("/Trap").add_component<newcollider>();
    pw.w.obj("/Cub").set_position(pw.w.obj("/Trap").position());
    pw.w.frames(1);
    const bool fails = std::string(tag) == "Complete";
    EXPECT_EQ(pw.w.active(p::fail_dialog), fails);
    EXPECT_EQ(pw.log_count("Collide with cheetah"), fails ? 1 : 0);
    if (fails) {
      EXPECT_EQ(pw.w.text(p::fail_reason), "The cub wandered over the cliff.");
    }
  }
}

TEST(WorldLevelTriggers, Level16GateOpensOnceForAnAnimal) {
  player_world pw(16, {{"Wolf", "Untagged"}, {"Deer", "Animal"}, {"Gate", "Untagged"}});
  scene& s = pw.w.eng.active_scene();
  scene_object& next = s.create_object("Checkpoint2");
  next.set_active(false);
  auto& gate = pw.w.obj("/Gate").add_component<Colliderlevel16>();
  // The component is added after the scene has loaded, so its references are set by hand here
  // instead of through scene properties.
  gate.checkpoint2 = &next;
  gate.sound = &pw.w.get<audio_source>("/PickSound");
  // The untagged wolf goes first and must not open the gate. It stays there while the deer
  // arrives, so the opening is down to the "Animal" tag.
  pw.w.obj("/Wolf").set_position(pw.w.obj("/Gate").position());
  pw.w.frames(1);
  EXPECT_FALSE(next.active_self());
  EXPECT_TRUE(pw.w.obj("/Gate").active_self());
  pw.w.obj("/Deer").set_position(pw.w.obj("/Gate").position());
  pw.w.frames(1);
  EXPECT_TRUE(next.active_self());
  EXPECT_FALSE(pw.w.obj("/Gate").active_self());
  EXPECT_EQ(sounds_played(pw.w, "/PickSound"), 1);
}

}  // namespace
}  // namespace prowl::testing
