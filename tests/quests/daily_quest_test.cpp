// The daily quests: the day timer, progress from kills and joystick distance, completion of
// tasks, and rewards paid once per task.
#include "quests/daily_quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "profile/timestamp.h"
#include "shop/shop_fixture.h"
#include "world/simple_joystick.h"

namespace prowl::testing {
namespace {

// The reading of test_world's clock when a world is made.
constexpr uint64_t world_now = unix_epoch_ticks + 1'700'000'000ULL * ticks_per_second;

// A day stamp this many milliseconds before the world's clock (negative: after it).
std::string stamp_ago_ms(int64_t ms) {
  return format_stamp(world_now - static_cast<uint64_t>(ms * 10000));
}

// A quest day that began just now, so the day timer stays quiet.
void day_started(profile& p, int day) {
  p.set(keys::DayNo, day);
  p.set(keys::LastChestOpen, stamp_ago_ms(0));
}

int interstitials(test_world& w) {
  return static_cast<int>(std::count(w.ads.calls().begin(), w.ads.calls().end(), "interstitial"));
}

TEST(DailyQuest, DayTimerStepsOneDayWhenItHasRunOut) {
  struct row {
    const char* name;
    int day;            // 0: no "DayNo" stored
    const char* stamp;  // nullptr: no "LastChestOpen" stored
    int64_t ago_ms;     // used when stamp is ""
    int day_after;
  };
  const row rows[] = {
      {"fresh profile shows day 2", 0, nullptr, 0, 2},
      {"day 1 after a day", 1, "", 86'401'000, 2},
      {"day 4 wraps to day 1", 4, "", 86'401'000, 1},
      {"long closed still steps one day", 2, "", 10LL * 86'400'000, 3},
      {"clock set back before the stamp", 3, "", -3'600'000, 4},
      {"exactly one day is not over", 3, "", 86'400'000, 3},
      {"mid-day", 2, "", 100'000, 2},
      {"a spoilt day restarts the cycle", 9, "", 86'401'000, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    quest_world q([&](profile& p) {
      if (r.day) p.set(keys::DayNo, r.day);
      if (r.stamp) p.set(keys::LastChestOpen, stamp_ago_ms(r.ago_ms));
    });
    ASSERT_EQ(q.w.clock.now_ticks(), world_now);
    const std::string before = q.store().get(keys::LastChestOpen);
    q.w.frames(1);
    const bool stepped = r.day_after != r.day;
    EXPECT_EQ(q.store().get(keys::DayNo), stepped ? r.day_after : r.day);
    EXPECT_EQ(q.shown_day(), r.day_after);
    EXPECT_EQ(q.store().get(keys::LastChestOpen), stepped ? format_stamp(world_now) : before);
    // The new day's timer starts at the step: later frames do not step again.
    q.w.frames(3);
    EXPECT_EQ(q.shown_day(), r.day_after);
  }
}

TEST(DailyQuest, FreshProfileShowsDayTwoTasksAndAFullDayLeft) {
  quest_world q;
  q.w.frames(2);
  const char* labels[] = {"0 / 10", "0 / 2500", "0 / 10", "0 / 30", "0 / 5000"};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(q.label(2, n), labels[n - 1]) << n;
    EXPECT_EQ(q.row_state(2, n), "progress") << n;
  }
  EXPECT_EQ(q.w.text("/UI/Timer"), "24:00:00");
}

TEST(DailyQuest, FreshDayShowsTotalsAndCompletesTasksAtTheNextCheck) {
  quest_world q([](profile& p) {
    day_started(p, 1);
    p.set(keys::RabbitsKilled, 12);
    p.set(keys::Distance2, 1234.9F);
    p.set(keys::FoxKilled, 10);
    p.set(keys::AnimalsKilled, 29);
    p.set(keys::Distance5, 5000.2F);
    p.set(keys::IbexKilled, 50);  // not a day-1 task
  });
  q.w.frames(1);
  const char* labels[] = {"12 / 10", "1234 / 3000", "10 / 10", "29 / 30", "5000 / 5000"};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(q.label(1, n), labels[n - 1]) << n;
    EXPECT_EQ(q.row_state(1, n), "progress") << "set-up of a fresh day completes nothing";
  }
  EXPECT_EQ(q.store().get(keys::TotalCompleteQuest), 0);
  EXPECT_EQ(q.w.store.find("CompleteQuestNo"), store_value{0});

  // The next check (after a kill) completes every task at its target, in order 1 to 5.
  ASSERT_TRUE(q.call("UpdateTaskWithKills"));
  const char* states[] = {"collectable", "progress", "collectable", "progress", "collectable"};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(q.row_state(1, n), states[n - 1]) << n;
    EXPECT_EQ(q.store().get(keys::TaskCompleted(n)), n % 2) << n;
  }
  EXPECT_EQ(q.store().get(keys::CompleteQuestNo), 5);
  EXPECT_EQ(q.store().get(keys::TotalCompleteQuest), 3);

  // Another kill brings task 4 to its target; the others do not complete twice.
  q.store().set(keys::AnimalsKilled, 30);
  ASSERT_TRUE(q.call("UpdateTaskWithKills"));
  EXPECT_EQ(q.row_state(1, 4), "collectable");
  EXPECT_EQ(q.label(1, 4), "30 / 30");
  EXPECT_EQ(q.store().get(keys::CompleteQuestNo), 4);
  EXPECT_EQ(q.store().get(keys::TotalCompleteQuest), 4);
}

TEST(DailyQuest, SetUpWithCompletedTasksShowsThemAndChecksTheRest) {
  quest_world q([](profile& p) {
    day_started(p, 4);
    p.set(keys::TotalCompleteQuest, 2.0F);
    p.set(keys::CompleteQuestNo, 4);
    p.set(keys::TaskCompleted(2), 1);
    p.set(keys::TaskCompleted(4), 1);
    p.set(keys::TaskCollected(2), 1);
    p.set(keys::PigKilled, 10);  // day 4's task 3 is already at its target
  });
  q.w.frames(1);
  EXPECT_EQ(q.row_state(4, 1), "progress") << "rows of open tasks keep the scene's markers";
  EXPECT_EQ(q.row_state(4, 2), "done");
  EXPECT_EQ(q.row_state(4, 3), "collectable");
  EXPECT_EQ(q.row_state(4, 4), "collectable") << "an uncollected reward stays collectable";
  EXPECT_EQ(q.store().get(keys::TotalCompleteQuest), 3);
  EXPECT_EQ(q.store().get(keys::CompleteQuestNo), 3);
  EXPECT_EQ(q.w.log.lines(), (std::vector<std::string>{"Task2", "Task4"}));
}

// A scene with a stick the finger can drag.
void add_joystick(scene_builder& b) {
  auto& canvas = b.object("Canvas");
  canvas.child("Base").add("RectTransform").add("Image");
  canvas.child("Stick").add("RectTransform").add("Image");
  canvas.child("Touch")
      .add("RectTransform")
      .add("SimpleJoystick", {{"JoystickBase", "/Canvas/Base"}, {"Stick", "/Canvas/Stick"}});
}

TEST(DailyQuest, DistanceGrowsOnlyWhileTheStickIsDraggedAndTheTaskIsOpen) {
  quest_world q([](profile& p) { day_started(p, 1); }, add_joystick, 1);
  q.w.frames(1);
  auto d2 = [&] { return q.store().get(keys::Distance2); };
  auto d5 = [&] { return q.store().get(keys::Distance5); };
  scene_object& touch = q.w.obj("/Canvas/Touch");

  q.w.eng.pointer_down(touch, {960, 540});
  q.w.wait(1);
  EXPECT_EQ(d2(), 0) << "a press without a drag moves nothing";

  q.w.eng.pointer_drag(touch, {980, 540});
  q.w.wait(2);
  EXPECT_NEAR(d2(), 10, 0.1);
  EXPECT_NEAR(d5(), 10, 0.1);
  EXPECT_EQ(q.label(1, 2), std::to_string(static_cast<int>(d2())) + " / 3000");

  q.w.eng.set_time_scale(0);
  const float held = d2();
  q.w.frames(30);
  EXPECT_EQ(d2(), held) << "paused time adds nothing";
  q.w.eng.set_time_scale(1);

  q.w.eng.pointer_up(touch);
  q.w.wait(1);
  EXPECT_EQ(d2(), held);

  // Task 2 close to its target: it completes and stops growing while task 5 goes on.
  q.store().set(keys::Distance2, 2999.95F);
  ASSERT_TRUE(q.call("UpdateTaskWithKills"));  // as after a kill: progress is read again
  q.w.eng.pointer_down(touch, {960, 540});
  q.w.eng.pointer_drag(touch, {990, 540});
  q.w.frames(1);
  EXPECT_EQ(q.store().get(keys::TaskCompleted(2)), 1);
  EXPECT_EQ(q.row_state(1, 2), "collectable");
  const float done = d2();
  const float five = d5();
  q.w.wait(1);
  EXPECT_EQ(d2(), done);
  EXPECT_NEAR(d5(), five + 5, 0.1);
  q.w.eng.pointer_up(touch);
}

TEST(DailyQuest, WithoutADragTheFlagAloneDecides) {
  quest_world q([](profile& p) {
    day_started(p, 3);
    p.set(keys::Distance5, 100);
    p.set(keys::TaskCompleted(5), 1);
    p.set(keys::TotalCompleteQuest, 1.0F);
  });
  q.w.frames(1);
  SimpleJoystick::IsDis = true;
  q.w.wait(1);
  SimpleJoystick::IsDis = false;
  EXPECT_NEAR(q.store().get(keys::Distance2), 5, 0.1);
  EXPECT_EQ(q.store().get(keys::Distance5), 100) << "a completed task stops growing";
  q.w.wait(1);
  EXPECT_NEAR(q.store().get(keys::Distance2), 5, 0.1);
}

// The balances a reward changes, as each scene shows them through its BalanceLabels: the menu's
// four labels or the level's two.
void add_menu(scene_builder& b) {
  auto& ui = b.object("MenuLabels");
  for (const char* l : {"CashText", "CashTextShop", "Diamondtext", "DiamondTextShop"})
    ui.child(l).add("Text", {{"text", "-"}});
  b.object("Menu").add("BalanceLabels",
                       {{"Cash", {"/MenuLabels/CashText", "/MenuLabels/CashTextShop"}},
                        {"Diamonds", {"/MenuLabels/Diamondtext", "/MenuLabels/DiamondTextShop"}}});
}
void add_level(scene_builder& b) {
  auto& ui = b.object("LevelLabels");
  ui.child("Cash").add("Text", {{"text", "-"}});
  ui.child("Diamond").add("Text", {{"text", "-"}});
  b.object("Level").add("BalanceLabels",
                        {{"Cash", {"/LevelLabels/Cash"}}, {"Diamonds", {"/LevelLabels/Diamond"}}});
}

TEST(DailyQuest, RewardIsPaidOnceAndTheTaskShowsDone) {
  struct scene_case {
    int index;
    std::function<void(scene_builder&)> extra;
    std::vector<std::pair<std::string, bool>> labels;  // path, shows cash (else diamonds)
  };
  const scene_case cases[] = {
      {0,
       add_menu,
       {{"/MenuLabels/CashText", true},
        {"/MenuLabels/CashTextShop", true},
        {"/MenuLabels/Diamondtext", false},
        {"/MenuLabels/DiamondTextShop", false}}},
      {1, add_level, {{"/LevelLabels/Cash", true}, {"/LevelLabels/Diamond", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index == 0 ? "menu scene" : "gameplay scene");
    quest_world q(
        [](profile& p) {
          day_started(p, 2);
          p.set(keys::Cash, 1000);
          p.set(keys::Diamond, 7);
          p.set(keys::AnimalsKilled, 30);
        },
        c.extra, c.index);
    q.w.frames(1);
    ASSERT_TRUE(q.call("UpdateTaskWithKills"));  // as after a kill
    ASSERT_EQ(q.row_state(2, 4), "collectable");
    // Each row says what it pays, and says so once it has been collected.
    EXPECT_EQ(q.w.text(q.row_path(2, 4) + "/Reward"), "Reward: 200 cash, 40 gems");

    ASSERT_TRUE(q.w.click(q.row_path(2, 4) + "/Collect"));
    EXPECT_EQ(q.w.text(q.row_path(2, 4) + "/Reward"), "Collected: 200 cash, 40 gems");
    EXPECT_EQ(q.store().get(keys::Cash), 1200);
    EXPECT_EQ(q.store().get(keys::Diamond), 47);
    EXPECT_EQ(q.store().get(keys::TaskCollected(4)), 1);
    EXPECT_EQ(q.row_state(2, 4), "done");
    q.w.frames(1);  // the labels follow the stored balances at the end of the frame
    for (auto& [label, cash] : c.labels) EXPECT_EQ(q.w.text(label), cash ? "1200" : "47") << label;
    EXPECT_EQ(interstitials(q.w), 1);

    // A second collect, a task not completed and a number outside 1 to 5 pay nothing.
    for (int val : {4, 2, 0, 6}) {
      ASSERT_TRUE(q.call("GetReward", val));
      EXPECT_EQ(q.store().get(keys::Cash), 1200) << val;
      EXPECT_EQ(q.store().get(keys::Diamond), 47) << val;
    }
    EXPECT_EQ(q.row_state(2, 4), "done");
    EXPECT_EQ(q.store().get(keys::TaskCollected(2)), 0);
  }
}

// Each day's five tasks pay their own cash and diamonds, once.
TEST(DailyQuest, EveryDaysTasksPayTheirRewardOnce) {
  struct reward {
    int cash, diamonds;
  };
  const reward table[4][5] = {
      {{100, 10}, {120, 20}, {100, 10}, {120, 20}, {120, 20}},
      {{150, 30}, {200, 50}, {150, 30}, {200, 40}, {300, 60}},
      {{150, 30}, {200, 50}, {150, 30}, {200, 50}, {300, 60}},
      {{100, 10}, {120, 20}, {100, 10}, {200, 40}, {300, 50}},
  };
  for (int day = 1; day <= 4; ++day) {
    for (int task = 1; task <= 5; ++task) {
      SCOPED_TRACE("day " + std::to_string(day) + " task " + std::to_string(task));
      quest_world q([&](profile& p) {
        day_started(p, day);
        p.set(keys::TaskCompleted(task), 1);
      });
      q.w.frames(1);
      const reward r = table[day - 1][task - 1];
      ASSERT_TRUE(q.call("GetReward", task));
      EXPECT_EQ(q.store().get(keys::Cash), r.cash);
      EXPECT_EQ(q.store().get(keys::Diamond), r.diamonds);
      ASSERT_TRUE(q.call("GetReward", task));
      EXPECT_EQ(q.store().get(keys::Cash), r.cash) << "paid twice";
      EXPECT_EQ(q.store().get(keys::Diamond), r.diamonds) << "paid twice";
    }
  }
}

TEST(DailyQuest, RewardCompletedBeforeASceneLoadPaysTheDaysReward) {
  // Task 3 was completed in an earlier scene; its collect control returns with the panel.
  quest_world q([](profile& p) {
    day_started(p, 3);
    p.set(keys::TotalCompleteQuest, 1.0F);
    p.set(keys::CompleteQuestNo, 3);
    p.set(keys::TaskCompleted(3), 1);
    p.set(keys::DeerKilled, 15);
  });
  q.w.ads.interstitials = false;
  q.w.frames(1);
  ASSERT_EQ(q.row_state(3, 3), "collectable");
  ASSERT_TRUE(q.w.click(q.row_path(3, 3) + "/Collect"));
  EXPECT_EQ(q.store().get(keys::Cash), 150);
  EXPECT_EQ(q.store().get(keys::Diamond), 30);
  EXPECT_EQ(q.row_state(3, 3), "done");
  EXPECT_EQ(interstitials(q.w), 0);

  // After the next load the collected task stays done and cannot pay again.
  q.w.eng.reload_scene();
  q.w.frames(2);
  EXPECT_EQ(q.row_state(3, 3), "done");
  ASSERT_TRUE(q.call("GetReward", 3));
  EXPECT_EQ(q.store().get(keys::Cash), 150);
}

TEST(DailyQuest, EveryTaskCompletedShowsEveryRowFinished) {
  quest_world q([](profile& p) {
    day_started(p, 1);
    p.set(keys::TotalCompleteQuest, 5.0F);
    p.set(keys::CompleteQuestNo, 5);
    for (int n = 1; n <= 5; ++n) p.set(keys::TaskCompleted(n), 1);
    for (int n = 1; n <= 4; ++n) p.set(keys::TaskCollected(n), 1);
  });
  q.w.frames(1);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(q.row_state(1, n), "done") << n;
  EXPECT_EQ(q.row_state(1, 5), "collectable");
  EXPECT_EQ(q.store().get(keys::TotalCompleteQuest), 5);
  EXPECT_TRUE(q.w.log.lines().empty());
}

}  // namespace
}  // namespace prowl::testing

namespace prowl::testing {
namespace {

// Completion and collection belong to a day: each new day's tasks start open, complete against
// that day's targets and pay that day's reward once, round the whole cycle in one session.
TEST(DailyQuest, EachNewDayStartsOpenAndPaysItsOwnRewardsOnce) {
  quest_world q([](profile& p) {
    day_started(p, 1);
    p.set(keys::RabbitsKilled, 10);  // day 1's task 1 is at its target
    p.set(keys::AnimalsKilled, 30);  // task 4 of days 1 and 2
  });
  q.w.ads.interstitials = false;
  q.w.frames(1);
  ASSERT_TRUE(q.call("UpdateTaskWithKills"));
  ASSERT_EQ(q.row_state(1, 1), "collectable");
  ASSERT_TRUE(q.w.click(q.row_path(1, 4) + "/Collect"));
  ASSERT_EQ(q.store().get(keys::Cash), 120);
  ASSERT_EQ(q.row_state(1, 4), "done");

  auto next_day = [&] {
    q.w.clock.advance_seconds(86'401);
    q.w.frames(1);
  };
  next_day();
  ASSERT_EQ(q.shown_day(), 2);
  EXPECT_EQ(q.store().get(keys::TotalCompleteQuest), 0);
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(q.row_state(2, n), "progress") << n;
    EXPECT_EQ(q.store().get(keys::TaskCompleted(n)), 0) << n;
    EXPECT_EQ(q.store().get(keys::TaskCollected(n)), 0) << n;
  }
  EXPECT_EQ(q.label(2, 1), "0 / 10");
  // Day 2's task 4 completes against its own target and pays day 2's reward, once.
  ASSERT_TRUE(q.call("UpdateTaskWithKills"));
  EXPECT_EQ(q.row_state(2, 4), "collectable");
  EXPECT_EQ(q.row_state(2, 1), "progress") << "a target never reached shows no Collect";
  ASSERT_TRUE(q.w.click(q.row_path(2, 4) + "/Collect"));
  ASSERT_TRUE(q.call("GetReward", 4));
  EXPECT_EQ(q.store().get(keys::Cash), 120 + 200);
  EXPECT_EQ(q.store().get(keys::Diamond), 20 + 40);

  // Round to day 1 again: its panel, left with a Collect showing, starts open too.
  next_day();
  next_day();
  next_day();
  ASSERT_EQ(q.shown_day(), 1);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(q.row_state(1, n), "progress") << n;
  ASSERT_TRUE(q.call("UpdateTaskWithKills"));
  EXPECT_EQ(q.row_state(1, 1), "collectable");
  EXPECT_EQ(q.row_state(1, 4), "collectable");
  EXPECT_EQ(q.store().get(keys::TotalCompleteQuest), 2);
}

}  // namespace
}  // namespace prowl::testing
