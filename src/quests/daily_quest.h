#pragma once
// The daily quest panel: four quest days of five tasks each, a day timer that opens the next day,
// distance counted while the joystick is dragged, and the rewards of completed tasks. All progress
// lives in the profile, so the menu's and the gameplay scene's panels see the same quests.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui.h"
#include "gameplay/gameplay_handler.h"

namespace prowl {

class DailyQuestScript : public component {
 public:
  text_label* chestTimer = nullptr;      // time left in the quest day
  float TimeInMintues = 1440;            // minutes in a quest day
  std::vector<scene_object*> TotalDays;  // day d at index d-1

  // Progress labels of tasks 1 to 5, taken from the shown day panel at set-up.
  text_label* TargertText1 = nullptr;
  text_label* TargertText2 = nullptr;
  text_label* TargertText3 = nullptr;
  text_label* TargertText4 = nullptr;
  text_label* TargertText5 = nullptr;

  // Shows the current day's panel and sets its tasks up.
  void HideAllDays();
  // Loads targets and rewards of a fresh day, or shows the tasks already completed.
  void SetQuestTaskDayWaise(int DayNo);
  // Re-reads progress (kills, distances), completes tasks that reached their targets, refreshes
  // the labels. Runs after each kill of a kind the quests count (the level's Killed event).
  void UpdateTaskWithKills();
  // Turns the row of the task completed last collectable.
  void CollectBtnTrue();
  // Pays task val's reward (1 to 5), once per task.
  void GetReward(int val);
  // True when the day timer has run out; then it has moved on to the next day.
  bool isChestReady();

  void start() override;
  void update() override;
  void on_enable() override;
  void on_disable() override;

  static void reflect(type_builder<DailyQuestScript>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(DailyQuestScript& self, check_context& ctx);

 private:
  void on_kill(const GameplayHandlerScript::animal_kill& kill);
  GameplayHandlerScript* kills_from_ = nullptr;  // the level whose Killed this listens to
  // Progress, target and completion mark of task n (1 to 5) as last read.
  float progress(int n) const;
  float target(int n) const;
  int& completed(int n);
  int reward_cash(int n) const;
  int reward_diamonds(int n) const;
  // Reads the day's five progress values; stores them back unchanged when asked.
  void read_progress(int day, bool store_back);
  // Targets and rewards of the day from the quest table.
  void set_targets_and_rewards(int day);
  void write_label(int n);
  void write_labels();
  // A completed task shows collectable until its reward is collected, then done.
  void show_finished(int n);
  void show_rewards(int day);  // each row's reward, and whether it was collected
  void set_row_child(int n, std::size_t child, bool on);
  float seconds_left() const;
  scene_object* row(int n) const;

  uint64_t lastChestOpen = 0;
  int DayNo = 0;
  int CompleteQuestNo = 0;
  float TotalCompleteQuest = 0;
  scene_object* CurrentDay = nullptr;
  int Cash = 0;
  int Diamond = 0;
  int Task1Completed = 0;
  int Task2Completed = 0;
  int Task3Completed = 0;
  int Task4Completed = 0;
  int Task5Completed = 0;
  int Task1Target = 0;
  int Task3Target = 0;
  int Task4Target = 0;
  int CurrentTask1 = 0;
  int CurrentTask3 = 0;
  int CurrentTask4 = 0;
  float CurrentTask2 = 0;
  float CurrentTask5 = 0;
  float Task2Target = 0;
  float Task5Target = 0;
  int RewardCoinsTask1 = 0;
  int RewardCoinsTask2 = 0;
  int RewardCoinsTask3 = 0;
  int RewardCoinsTask4 = 0;
  int RewardCoinsTask5 = 0;
  int RewardDiamondTask1 = 0;
  int RewardDiamondTask2 = 0;
  int RewardDiamondTask3 = 0;
  int RewardDiamondTask4 = 0;
  int RewardDiamondTask5 = 0;
};

}  // namespace prowl
