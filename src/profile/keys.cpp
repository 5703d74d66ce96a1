#include "profile/keys.h"

#include <algorithm>

namespace prowl {
namespace keys {

int_key SkillLocked(int n) { return {"SkillLocked" + std::to_string(n), 0}; }
int_key BusStatus(int n) { return {"Bus" + std::to_string(n) + "Status", 0}; }
int_key SkillPrice(int i, int32_t configured_price) {
  return {"SkillPrice" + std::to_string(i), configured_price};
}
int_key TaskCompleted(int n) { return {"Task" + std::to_string(n) + "Completed", 0}; }
int_key TaskCollected(int n) { return {"Task" + std::to_string(n) + "Collected", 0}; }

}  // namespace keys

namespace {

key_info info(const int_key& k) { return {k.text, "int", store_value{k.def}}; }
key_info info(const float_key& k) { return {k.text, "float", store_value{k.def}}; }
key_info info(const string_key& k) { return {k.text, "string", store_value{k.def}}; }

std::vector<key_info> build_catalogue() {
  using namespace keys;
  std::vector<key_info> all;
  auto add = [&all](const auto&... k) { (all.push_back(info(k)), ...); };
  add(Cash, Diamond);
  add(CurrentLevel, totalLevels, SelectedMode, PlayerLevel, Experience, TotalExperience,
      HuntedAnimals);
  add(HealthAttribute, UpgradeHealthCash, HealthGameplay, DefenceAttribute, UpgradeDefenceCash,
      Defence, AttackAttribute, UpgradeAttackCash, Attack);
  add(SelectedBus);
  for (int n = 2; n <= 5; ++n) add(BusStatus(n));
  add(ENV, TotalEnv, Mode);
  for (int n = 1; n <= 5; ++n) add(SkillLocked(n));
  for (int i = 0; i <= 4; ++i) add(SkillPrice(i, 0));
  add(Quality, Sound, Gender);
  add(Name, Flag, Tutorial, MainMenuAnim);
  add(AnimalsKilled, RabbitsKilled, FoxKilled, DeerKilled, IbexKilled, BearKilled, PigKilled);
  add(DayNo, CompleteQuestNo, TotalCompleteQuest);
  for (int n = 1; n <= 5; ++n) add(TaskCompleted(n));
  for (int n = 1; n <= 5; ++n) add(TaskCollected(n));
  add(Distance2, Distance5);
  add(LastChestOpen, LastChestOpen1);
  return all;
}

}  // namespace

const std::vector<key_info>& all_keys() {
  static const std::vector<key_info> catalogue = build_catalogue();
  return catalogue;
}

const key_info* find_key(std::string_view text) {
  const auto& all = all_keys();
  auto it =
      std::find_if(all.begin(), all.end(), [text](const key_info& k) { return k.text == text; });
  return it == all.end() ? nullptr : &*it;
}

}  // namespace prowl
