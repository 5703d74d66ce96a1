/*
 * Runs the daily quest panel: five tasks a day, their progress, their rewards and the timer that
 * brings the next day. The profile store holds the true state, and the members are copies that are
 * read again before tasks are judged. Kills and stick movement lead to UpdateTaskWithKills, which
 * records finished tasks and shows their collect control; GetReward then pays. update also asks
 * isChestReady, which moves to the next day when the time has run out, clears the day's flags and
 * sets the panel up afresh through HideAllDays.
 */
#include "quests/daily_quest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/guards.h"
#include "engine/ui.h"
#include "gameplay/gameplay_handler.h"
#include "profile/catalogue.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "profile/saturate.h"
#include "profile/timestamp.h"
#include "world/simple_joystick.h"

namespace prowl {

namespace {

// The quest days are content/catalogue.json's; a day's hunts count kinds the catalogue gives a
// kill counter.
using quest_day = catalogue::quest_day_facts;
const auto& quest_days = catalogue::quest_days;

// read_progress dereferences what kill_counter returns, and that is null for a kind with an empty
// counter. Checking at compile time makes that dereference valid for the catalogue's days.
constexpr bool hunts_are_counted() {
  for (const quest_day& q : quest_days)
    for (catalogue::kind_id k : {q.hunt1, q.hunt3})
      if (catalogue::kinds[static_cast<std::size_t>(k)].counter.empty()) return false;
  return true;
}
static_assert(hunts_are_counted(),
              "a quest day of content/catalogue.json hunts a kind with no counter");

// Days count from 1 and the table from 0, so this test must pass before quest_days[day - 1] is
// read.
bool is_quest_day(int day) { return day >= 1 && day <= static_cast<int>(quest_days.size()); }

// Row children: 1 the in-progress marker, 2 the progress label, 3 the done marker, 4 collect.
constexpr std::size_t in_progress_mark = 1;
constexpr std::size_t progress_label = 2;
constexpr std::size_t done_mark = 3;
constexpr std::size_t collect_control = 4;
constexpr std::size_t reward_line = 5;  // "Reward: 100 cash, 2 gems", or "Collected: ..."

// Distances are shown cut to whole units toward zero.
std::string whole(float v) { return std::to_string(static_cast<long long>(std::trunc(v))); }

}  // namespace

// ---- lifecycle --------------------------------------------------------------------------------

void DailyQuestScript::start() {
  profile p(eng().store());
  lastChestOpen = load_stamp(p, keys::LastChestOpen);
  // Finds the day's panel and the labels that later updates write to.
  HideAllDays();
}

void DailyQuestScript::on_enable() {
  // The handler is remembered so that on_disable unsubscribes from the same one. Where none is
  // found, progress still moves by the stick and by panel refreshes.
  kills_from_ = eng().find_component<GameplayHandlerScript>();
  if (kills_from_) kills_from_->Killed.add<&DailyQuestScript::on_kill>(this);
}

void DailyQuestScript::on_disable() {
  if (kills_from_) kills_from_->Killed.remove<&DailyQuestScript::on_kill>(this);
  kills_from_ = nullptr;
}

void DailyQuestScript::on_kill(const GameplayHandlerScript::animal_kill& kill) {
  // The event's own data is not counted: totals come from the store, so a kill must be stored
  // before Killed is raised to show up here at once.
  if (kill.quest_kind) UpdateTaskWithKills();
}

void DailyQuestScript::update() {
  // Distance grows only while the stick is dragged, and only for tasks still open.
  if (SimpleJoystick::IsDis) {
    // A fixed 5 units a second whatever the frame rate: half a second of dragging adds 2.5. It
    // does not depend on how far the player really moved.
    const float step = eng().delta_time() * 5;
    if (Task2Completed == 0) CurrentTask2 += step;
    if (Task5Completed == 0) CurrentTask5 += step;
    write_label(2);
    write_label(5);
    profile p(eng().store());
    // Both distances must be stored before UpdateTaskWithKills, which reads them back over the
    // members; otherwise this frame's step would be lost.
    p.set(keys::Distance2, CurrentTask2);
    p.set(keys::Distance5, CurrentTask5);
    UpdateTaskWithKills();
  }

  // This call also changes the day when the time is up. The countdown then waits for the next
  // update, which counts from the new stamp.
  if (isChestReady()) return;
  set_text(wired(*this, chestTimer), format_countdown(seconds_left()));
}

// ---- day timer --------------------------------------------------------------------------------

float DailyQuestScript::seconds_left() const {
  // The scene's length is kept within its range.
  const float minutes = std::clamp(TimeInMintues, 0.0F, 1.0e9F);
  return remaining_seconds(eng().clock().now_ticks(), lastChestOpen, minutes);
}

bool DailyQuestScript::isChestReady() {
  // At exactly 0 seconds the day still holds, the same rule as timer_ready.
  if (seconds_left() >= 0) return false;
  profile p(eng().store());
  // Whole numbers are read unclamped, hence the check on both ends. The last day wraps to 1; days
  // before it go up by one.
  const int stored = p.get(keys::DayNo);
  // A day outside the quest days can only come from outside the game; it starts the cycle again.
  DayNo = stored >= static_cast<int>(quest_days.size()) || stored < 1 ? 1 : stored + 1;
  p.set(keys::DayNo, DayNo);
  // A task is completed and collected within its day: the new day's five start open. Kill
  // counters and distances stay lifetime totals.
  for (int n = 1; n <= 5; ++n) {
    // A Collected flag left at 1 would make GetReward refuse the new day's reward. The member is
    // cleared too, because update looks at it to decide whether a distance still grows.
    p.set(keys::TaskCompleted(n), 0);
    p.set(keys::TaskCollected(n), 0);
    completed(n) = 0;
  }
  p.set(keys::CompleteQuestNo, 0);
  // This 0 is what sends SetQuestTaskDayWaise down its fresh-day path.
  p.set(keys::TotalCompleteQuest, 0.0F);
  // Must follow the writes above, since it reads the day and the totals back from the store.
  HideAllDays();
  // The new day runs from now, not from the old stamp plus its length, so a long absence moves the
  // quest on by one day rather than several. Without a new stamp the next update would move it on
  // again.
  lastChestOpen = store_stamp(p, keys::LastChestOpen, eng().clock());
  return true;
}

// ---- panel set-up -----------------------------------------------------------------------------

void DailyQuestScript::HideAllDays() {
  // All panels go off first, so the one of the previous day does not stay visible beside the new
  // one.
  for (auto* d : TotalDays) set_active(d, false);
  profile p(eng().store());
  DayNo = p.get(keys::DayNo);
  CurrentDay = entry(TotalDays, DayNo - 1);
  set_active(CurrentDay, true);
  // Pointers to the five label members, so the loop can fill them from the rows of the current
  // day. They replace what was set before, and a row without a label leaves null.
  text_label** labels[5] = {&TargertText1, &TargertText2, &TargertText3, &TargertText4,
                            &TargertText5};
  for (int n = 1; n <= 5; ++n) {
    scene_object* r = row(n);
    scene_object* holder = r ? r->child(progress_label) : nullptr;
    *labels[n - 1] = holder ? holder->get_component<text_label>() : nullptr;
  }
  // Comes last because it writes through the rows and labels found above.
  SetQuestTaskDayWaise(DayNo);
}

// Redraws a day's panel from the store. With nothing completed, it resets the rows to in progress;
// otherwise it brings back the finished rows and lets UpdateTaskWithKills do the rest.
void DailyQuestScript::SetQuestTaskDayWaise(int day) {
  profile p(eng().store());
  TotalCompleteQuest = p.get(keys::TotalCompleteQuest);
  // The total goes up from 0 in steps of 1, and a float holds such small whole numbers exactly, so
  // comparing with == works.
  if (TotalCompleteQuest == 0) {
    // A fresh day: nothing completed yet.
    if (is_quest_day(day)) {
      // Storing back puts the defaults of absent keys and the distances as clamped on reading into
      // the store.
      read_progress(day, true);
      set_targets_and_rewards(day);
    }
    write_labels();
    for (int n = 1; n <= 5; ++n) {
      set_row_child(n, in_progress_mark, true);
      set_row_child(n, done_mark, false);
      // The panel may have been left collectable when this day last came round.
      set_row_child(n, collect_control, false);
    }
    p.set(keys::CompleteQuestNo, 0);
    p.set(keys::TotalCompleteQuest, 0.0F);
    show_rewards(day);
    return;
  }
  TotalCompleteQuest = p.get(keys::TotalCompleteQuest);
  CompleteQuestNo = p.get(keys::CompleteQuestNo);
  for (int n = 1; n <= 5; ++n) completed(n) = p.get(keys::TaskCompleted(n));
  // With some tasks done, the flags tell which rows to finish. With five done there is nothing to
  // look up.
  if (TotalCompleteQuest >= 1 && TotalCompleteQuest <= 4) {
    for (int n = 1; n <= 5; ++n)
      if (completed(n) == 1) {
        eng().log().write("Task" + std::to_string(n));
        show_finished(n);
      }
  } else if (TotalCompleteQuest == 5) {
    for (int n = 1; n <= 5; ++n) show_finished(n);
  }
  show_rewards(day);
  // This path has not loaded the day's targets and rewards or written the labels yet; this call
  // does both, and completes open tasks whose target is met by now.
  UpdateTaskWithKills();
}

void DailyQuestScript::show_rewards(int day) {
  if (!is_quest_day(day)) return;
  const quest_day& q = quest_days[day - 1];
  profile p(eng().store());
  for (int n = 1; n <= 5; ++n) {
    scene_object* r = row(n);
    auto* t =
        r && r->child(reward_line) ? r->child(reward_line)->get_component<text_label>() : nullptr;
    if (!t) continue;
    const auto i = static_cast<std::size_t>(n - 1);
    std::string what = std::to_string(q.cash[i]) + " cash";
    // A task that pays no diamonds names its cash alone.
    if (q.diamonds[i] > 0) what += ", " + std::to_string(q.diamonds[i]) + " gems";
    // Collected marks only a task completed and collected this day.
    const bool collected = p.get(keys::TaskCompleted(n)) == 1 && p.get(keys::TaskCollected(n)) == 1;
    set_text(t, (collected ? "Collected: " : "Reward: ") + what);
  }
}

// A finished row shows either the done mark or the collect control, not both, depending on whether
// its reward was taken.
void DailyQuestScript::show_finished(int n) {
  profile p(eng().store());
  const bool collected = p.get(keys::TaskCollected(n)) == 1;
  set_row_child(n, in_progress_mark, false);
  set_row_child(n, done_mark, collected);
  // An uncollected reward keeps its collect control, also after a scene load.
  set_row_child(n, collect_control, !collected);
}

// ---- progress ---------------------------------------------------------------------------------

void DailyQuestScript::read_progress(int day, bool store_back) {
  // The caller must have checked the day with is_quest_day.
  const quest_day& q = quest_days[day - 1];
  profile p(eng().store());
  const int_key& hunt1 = *keys::kill_counter(q.hunt1);
  const int_key& hunt3 = *keys::kill_counter(q.hunt3);
  // Lifetime totals, not counts since the day began: with 12 kills stored, a target of 10 is
  // already met.
  CurrentTask1 = p.get(hunt1);
  CurrentTask2 = p.get(keys::Distance2);
  CurrentTask3 = p.get(hunt3);
  CurrentTask4 = p.get(keys::AnimalsKilled);
  CurrentTask5 = p.get(keys::Distance5);
  if (!store_back) return;
  p.set(hunt1, CurrentTask1);
  p.set(keys::Distance2, CurrentTask2);
  p.set(hunt3, CurrentTask3);
  p.set(keys::AnimalsKilled, CurrentTask4);
  p.set(keys::Distance5, CurrentTask5);
}

// Also loads the rewards into the members that GetReward pays from, so this must run for the
// current day before a reward is collected.
void DailyQuestScript::set_targets_and_rewards(int day) {
  const quest_day& q = quest_days[day - 1];
  Task1Target = q.targets[0];
  Task2Target = static_cast<float>(q.targets[1]);
  Task3Target = q.targets[2];
  Task4Target = q.targets[3];
  Task5Target = static_cast<float>(q.targets[4]);
  RewardCoinsTask1 = q.cash[0];
  RewardCoinsTask2 = q.cash[1];
  RewardCoinsTask3 = q.cash[2];
  RewardCoinsTask4 = q.cash[3];
  RewardCoinsTask5 = q.cash[4];
  RewardDiamondTask1 = q.diamonds[0];
  RewardDiamondTask2 = q.diamonds[1];
  RewardDiamondTask3 = q.diamonds[2];
  RewardDiamondTask4 = q.diamonds[3];
  RewardDiamondTask5 = q.diamonds[4];
}

void DailyQuestScript::UpdateTaskWithKills() {
  profile p(eng().store());
  DayNo = p.get(keys::DayNo);
  CompleteQuestNo = p.get(keys::CompleteQuestNo);
  TotalCompleteQuest = p.get(keys::TotalCompleteQuest);
  // Read again from the store, so a task already completed today is skipped below and not counted
  // twice.
  for (int n = 1; n <= 5; ++n) completed(n) = p.get(keys::TaskCompleted(n));
  if (is_quest_day(DayNo)) {
    read_progress(DayNo, false);
    set_targets_and_rewards(DayNo);
  }
  for (int n = 1; n <= 5; ++n) {
    // A target of 0 means no day was ever loaded: nothing can be completed against it.
    if (target(n) <= 0 || progress(n) < target(n) || completed(n) != 0) continue;
    // Holds the number of the task finished last, not how many are finished. CollectBtnTrue reads
    // it and the total back from the store, so both must be written before that call. When one
    // pass finishes tasks 1 and 4, it runs once for each.
    CompleteQuestNo = n;
    p.set(keys::CompleteQuestNo, CompleteQuestNo);
    TotalCompleteQuest += 1;
    p.set(keys::TotalCompleteQuest, TotalCompleteQuest);
    p.set(keys::TaskCompleted(n), 1);
    // Kept in step with the store so a finished distance stops growing at once.
    completed(n) = 1;
    CollectBtnTrue();
  }
  write_labels();
}

void DailyQuestScript::CollectBtnTrue() {
  profile p(eng().store());
  const float total = p.get(keys::TotalCompleteQuest);
  const int last = p.get(keys::CompleteQuestNo);
  // Whole numbers come from the store unclamped, and a number outside 1 to 5 names no row.
  if (total < 1 || total > 5 || last < 1 || last > 5) return;
  set_row_child(last, in_progress_mark, false);
  set_row_child(last, done_mark, false);
  set_row_child(last, collect_control, true);
}

// ---- rewards ----------------------------------------------------------------------------------

void DailyQuestScript::GetReward(int val) {
  profile p(eng().store());
  // Read afresh, because the members may be older than what the store holds.
  Cash = p.get(keys::Cash);
  Diamond = p.get(keys::Diamond);
  // A reward is paid once, and only for a task that was completed.
  if (val >= 1 && val <= 5 && p.get(keys::TaskCompleted(val)) == 1 &&
      p.get(keys::TaskCollected(val)) == 0) {
    // Stops at the int limit instead of wrapping to a negative balance.
    Cash = saturating_add(Cash, reward_cash(val));
    Diamond = saturating_add(Diamond, reward_diamonds(val));
    p.set(keys::TaskCollected(val), 1);
  }
  // The scene's BalanceLabels shows the new balances, on the menu or in a level.
  p.set(keys::Cash, Cash);
  p.set(keys::Diamond, Diamond);
  // Runs after the Collected flag is stored, so the row changes from the collect control to the
  // done mark.
  SetQuestTaskDayWaise(DayNo);
  if (eng().ads().interstitial_available()) eng().ads().show_interstitial();
}

// ---- small pieces -----------------------------------------------------------------------------

scene_object* DailyQuestScript::row(int n) const {
  // Task n is child n - 1 of the day's panel. Without a current panel the row is null, which
  // callers have to allow for.
  return CurrentDay ? CurrentDay->child(static_cast<std::size_t>(n - 1)) : nullptr;
}

void DailyQuestScript::set_row_child(int n, std::size_t child, bool on) {
  scene_object* r = row(n);
  set_active(r ? r->child(child) : nullptr, on);
}

// Gives counts and distances alike as float, so one loop can compare them with target. Above
// 16777216 a float no longer holds every whole number, so larger kill counts are rounded. Numbers
// other than 1 to 4 fall through to task 5.
float DailyQuestScript::progress(int n) const {
  switch (n) {
    case 1:
      return static_cast<float>(CurrentTask1);
    case 2:
      return CurrentTask2;
    case 3:
      return static_cast<float>(CurrentTask3);
    case 4:
      return static_cast<float>(CurrentTask4);
    default:
      return CurrentTask5;
  }
}

float DailyQuestScript::target(int n) const {
  switch (n) {
    case 1:
      return static_cast<float>(Task1Target);
    case 2:
      return Task2Target;
    case 3:
      return static_cast<float>(Task3Target);
    case 4:
      return static_cast<float>(Task4Target);
    default:
      return Task5Target;
  }
}

// Returns a reference, so loops can set a task's flag as well as read it.
int& DailyQuestScript::completed(int n) {
  switch (n) {
    case 1:
      return Task1Completed;
    case 2:
      return Task2Completed;
    case 3:
      return Task3Completed;
    case 4:
      return Task4Completed;
    default:
      return Task5Completed;
  }
}

int DailyQuestScript::reward_cash(int n) const {
  const int all[5] = {RewardCoinsTask1, RewardCoinsTask2, RewardCoinsTask3, RewardCoinsTask4,
                      RewardCoinsTask5};
  // No bounds check here: GetReward tests for 1 to 5 before it calls this or reward_diamonds.
  return all[n - 1];
}

int DailyQuestScript::reward_diamonds(int n) const {
  const int all[5] = {RewardDiamondTask1, RewardDiamondTask2, RewardDiamondTask3,
                      RewardDiamondTask4, RewardDiamondTask5};
  return all[n - 1];
}

// Distances are cut, not rounded: 49.9 of 50 reads "49 / 50", so a label does not show the target
// as reached while the task is still open.
void DailyQuestScript::write_label(int n) {
  text_label* labels[5] = {TargertText1, TargertText2, TargertText3, TargertText4, TargertText5};
  std::string text;
  switch (n) {
    case 1:
      text = std::to_string(CurrentTask1) + " / " + std::to_string(Task1Target);
      break;
    case 2:
      text = whole(CurrentTask2) + " / " + whole(Task2Target);
      break;
    case 3:
      text = std::to_string(CurrentTask3) + " / " + std::to_string(Task3Target);
      break;
    case 4:
      text = std::to_string(CurrentTask4) + " / " + std::to_string(Task4Target);
      break;
    default:
      text = whole(CurrentTask5) + " / " + whole(Task5Target);
      break;
  }
  set_text(labels[n - 1], text);
}

void DailyQuestScript::write_labels() {
  for (int n = 1; n <= 5; ++n) write_label(n);
}

// The names are plain text and do not follow when a member is renamed. GetReward's is written a
// second time in validate, so change both together.
void DailyQuestScript::reflect(type_builder<DailyQuestScript>& b) {
  using T = DailyQuestScript;
  b.field("chestTimer", &T::chestTimer)
      .field("TimeInMintues", &T::TimeInMintues)
      .field("TotalDays", &T::TotalDays)
      .field("TargertText1", &T::TargertText1)
      .field("TargertText2", &T::TargertText2)
      .field("TargertText3", &T::TargertText3)
      .field("TargertText4", &T::TargertText4)
      .field("TargertText5", &T::TargertText5)
      .op("HideAllDays", &T::HideAllDays)
      .op("SetQuestTaskDayWaise", &T::SetQuestTaskDayWaise)
      .op("UpdateTaskWithKills", &T::UpdateTaskWithKills)
      .op("CollectBtnTrue", &T::CollectBtnTrue)
      .op("GetReward", &T::GetReward);
}

void DailyQuestScript::validate(DailyQuestScript&, check_context& ctx) {
  // 1 and 5 are the same task numbers GetReward accepts.
  ctx.want_buttons({{"DailyQuestScript.GetReward", 1, 5}});
}

}  // namespace prowl
