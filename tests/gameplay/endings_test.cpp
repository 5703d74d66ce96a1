// A run ends once: the first ending (completion or failure) holds until the level loads again,
// and leaving during the completion splash keeps what the level earned.
#include <gtest/gtest.h>

#include <functional>

#include "gameplay_test_util.h"
#include "profile/counts.h"

namespace prowl::testing {
namespace {

namespace p = gameplay_paths;

TEST(GameplayEndings, TheFirstEndingOfARunHolds) {
  struct row {
    const char* name;
    bool fatal_hit_first;
    bool complete_twice;
  };
  for (const row r : {row{"two routes to completion", false, true},
                      row{"last kill, then the fatal hit", false, false},
                      row{"fatal hit, then the last kill", true, false}}) {
    SCOPED_TRACE(r.name);
    test_world w;
    profile pr(w.store);
    pr.set(keys::totalLevels, 12);
    const int cash = pr.get(keys::Cash);
    auto& c = start_level(w, 12);
    begin_play(w);
    auto fatal_hit = [&] {
      c.currenthealth = 3;
      c.DamageCall(5);
    };
    if (r.fatal_hit_first) fatal_hit();
    w.eng.call(c, "Comp");
    if (r.complete_twice) {
      w.wait(0.5);
      w.eng.call(c, "Comp");
    } else if (!r.fatal_hit_first) {
      fatal_hit();
    }
    w.wait(12);
    const bool completed = !r.fatal_hit_first;
    EXPECT_EQ(w.active(p::complete_dialog), completed);
    EXPECT_EQ(w.active(p::fail_dialog), !completed);
    // Completion advances one level and pays one reward; a failure neither.
    EXPECT_EQ(pr.get(keys::CurrentLevel), completed ? 13 : 12);
    EXPECT_EQ(pr.get(keys::totalLevels), completed ? 13 : 12);
    EXPECT_EQ(pr.get(keys::Cash), completed ? cash + c.total_reward() : cash);
  }
}

// A failure holds too: stamina running out or a fail trigger during the fatal hit's splash, or
// a second failure after the dialog, fail the run only once (one dialog, sound, ad and event).
// The fail dialog names what ended the run, the fatal animal or stamina, and gives one tip; a
// failure by the level's own rule says so plainly.
TEST(GameplayEndings, TheFailDialogNamesWhatEndedTheRunWithATip) {
  struct row {
    const char* route;
    const char* what;
    const char* tip_has;
  };
  const row rows[] = {
      {"fox", "A fox brought you down.", "spring away"},
      {"bear", "A bear brought you down.", "bears hit hard"},
      {"stamina", "You ran out of stamina.", "every kill gives stamina back"},
      {"rule", "The level was lost.", "minimap"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.route);
    test_world w;
    auto& c = start_level(w, 8);
    begin_play(w);
    const std::string route = r.route;
    if (route == "fox" || route == "bear") {
      c.AttackingAnimal = route == "fox" ? "Fox" : "Bear";
      c.DamageCall(100);
      // A later attacker during the fatal splash does not rename the cause.
      c.AttackingAnimal = "Deer";
      w.wait(4.1);
    } else if (route == "stamina") {
      c.stamina = -1;
      w.frames(2);
    } else {
      w.eng.call(c, "GameFail");
    }
    ASSERT_TRUE(w.active(p::fail_dialog));
    EXPECT_EQ(w.text(p::fail_reason), r.what);
    EXPECT_NE(w.text(p::fail_tip).find(r.tip_has), std::string::npos) << w.text(p::fail_tip);
    EXPECT_EQ(w.text(p::fail_tip).rfind("Tip: ", 0), 0U);
  }
}

TEST(GameplayEndings, ASecondFailureChangesNothing) {
  struct row {
    const char* name;
    bool fatal_hit;
    std::function<void(GameplayHandlerScript&)> second;
  };
  const row rows[] = {
      {"stamina out while dying", true, [](GameplayHandlerScript& c) { c.stamina = -1; }},
      {"a fail trigger while dying", true, [](GameplayHandlerScript& c) { c.GameFail(); }},
      {"a fail trigger after stamina ran out", false,
       [](GameplayHandlerScript& c) { c.GameFail(); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    test_world w;
    w.ads.cap.min_gap_seconds = 0;  // every chance would show an interstitial
    auto& c = start_level(w, 12);
    begin_play(w);
    if (r.fatal_hit) {
      c.currenthealth = 3;
      c.DamageCall(5);
    } else {
      c.stamina = -1;
    }
    w.wait(1);
    r.second(c);
    w.wait(0.5);
    EXPECT_EQ(w.active(p::fail_dialog), !r.fatal_hit) << "the splash plays on to its end";
    w.wait(4);
    EXPECT_TRUE(w.active(p::fail_dialog));
    EXPECT_FALSE(w.active(p::fail_splash));
    int fails = 0;
    for (const auto& e : w.analytics.events()) fails += e.status == progression_status::Fail;
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(sounds_played(w, p::sound("FailSound")), 1);
    EXPECT_EQ(ad_calls(w, "interstitial"), 1);
  }
}

TEST(GameplayEndings, HomeOrRestartDuringTheCompletionSplashKeepsTheLevel) {
  for (const char* button : {p::pause_home, p::pause_restart}) {
    SCOPED_TRACE(button);
    test_world w;
    profile pr(w.store);
    pr.set(keys::totalLevels, 4);
    const int cash = pr.get(keys::Cash);
    auto& c = start_level(w, 4);
    begin_play(w);
    w.eng.call(c, "Comp");
    w.wait(1.5);  // the splash shows after a second
    ASSERT_TRUE(w.click(p::pause));
    ASSERT_TRUE(w.click(button));
    EXPECT_EQ(pr.get(keys::CurrentLevel), 5);
    EXPECT_EQ(pr.get(keys::totalLevels), 5);
    EXPECT_GT(pr.get(keys::Cash), cash);
    const int paid = pr.get(keys::Cash);
    w.frames(2);
    w.wait(5);
    // Nothing is paid or advanced a second time.
    EXPECT_EQ(pr.get(keys::Cash), paid);
    EXPECT_EQ(pr.get(keys::CurrentLevel), 5);
  }
}

// Progress follows the level actually played, whatever number is stored.
TEST(GameplayEndings, CompletionAdvancesFromTheLevelPlayed) {
  struct row {
    int stored, total, want_level, want_total;
  };
  const int last = counts::levels, done = counts::levels + 1;  // done: the campaign is finished
  for (const row r : {row{0, 1, 2, 2}, row{-4, 1, 2, 2}, row{done, done, done, done},
                      row{done, last, done, done}}) {
    SCOPED_TRACE(r.stored);
    test_world w;
    profile pr(w.store);
    pr.set(keys::totalLevels, r.total);
    auto& c = start_level(w, r.stored);
    begin_play(w);
    w.eng.call(c, "GameComplete");
    EXPECT_EQ(pr.get(keys::CurrentLevel), r.want_level);
    EXPECT_EQ(pr.get(keys::totalLevels), r.want_total);
  }
}

}  // namespace
}  // namespace prowl::testing
