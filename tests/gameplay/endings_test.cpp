// A run ends once: the first ending (completion or failure) holds until the level loads again,
// and leaving during the completion splash keeps what the level earned.
#include <gtest/gtest.h>

#include "gameplay_test_util.h"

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
  for (const row r :
       {row{0, 1, 2, 2}, row{-4, 1, 2, 2}, row{21, 21, 21, 21}, row{21, 20, 21, 21}}) {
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
