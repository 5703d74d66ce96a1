/*
 * Checks the profile's key table against an empty in-memory store, so that what a new player
 * starts with, and the names values are saved under, cannot change unnoticed. A key carries its
 * stored text and its default; a read through the profile returns that default until something is
 * set. The tests cover the defaults first, then keys whose text is built from a number, then the
 * catalogue that lists the keys and the lookup by text. The stores are separate for each test, so
 * no order between tests matters.
 */
#include "profile/keys.h"

#include <gtest/gtest.h>

#include <set>

#include "profile/counts.h"
#include "profile/profile.h"
#include "profile/timestamp.h"
#include "services/sqlite_store.h"
#include "services/system_clock.h"

namespace prowl {
namespace {

TEST(ProfileKeys, FreshProfileGivesTheStartingState) {
  auto store = sqlite_store::in_memory();
  profile p(*store);

  // Pointers, so the rows refer to the catalogue's own key objects and a failure can print the
  // key's stored text.
  const std::pair<const int_key*, int32_t> ints[] = {
      {&keys::Cash, 0},
      {&keys::Diamond, 0},
      {&keys::PlayerLevel, 1},
      {&keys::CurrentLevel, 1},
      {&keys::totalLevels, 1},
      {&keys::SelectedMode, 1},
      {&keys::SelectedBus, 1},
      {&keys::ENV, 1},
      {&keys::TotalEnv, 1},
      {&keys::HealthAttribute, 1},
      {&keys::DefenceAttribute, 1},
      {&keys::AttackAttribute, 1},
      {&keys::UpgradeHealthCash, 500},
      {&keys::UpgradeDefenceCash, 500},
      {&keys::UpgradeAttackCash, 500},
      {&keys::Defence, 5},
      {&keys::Attack, 10},
      {&keys::Quality, 1},
      {&keys::Sound, 0},
      {&keys::Gender, 1},
      {&keys::Flag, 0},
      {&keys::Tutorial, 0},
      {&keys::MainMenuAnim, 0},
      {&keys::DayNo, 1},
      {&keys::CompleteQuestNo, 0},
      {&keys::HuntedAnimals, 0},
      {&keys::AnimalsKilled, 0},
      {&keys::PigKilled, 0},
  };
  for (const auto& [key, expected] : ints) EXPECT_EQ(p.get(*key), expected) << key->text;

  EXPECT_EQ(p.get(keys::Experience), 0.0F);
  EXPECT_EQ(p.get(keys::TotalExperience), 1000.0F);
  EXPECT_EQ(p.get(keys::HealthGameplay), 100.0F);
  EXPECT_EQ(p.get(keys::TotalCompleteQuest), 0.0F);
  EXPECT_EQ(p.get(keys::Distance2), 0.0F);
  EXPECT_EQ(p.get(keys::Distance5), 0.0F);
  EXPECT_EQ(p.get(keys::Name), "abc");
  EXPECT_EQ(p.get(keys::Mode), "Desert");

  for (int n = 1; n <= counts::skills; ++n)
    EXPECT_EQ(p.get(keys::SkillLocked(n)), 0) << "no skill owned";
  for (int n = 1; n <= counts::quest_tasks; ++n) {
    EXPECT_EQ(p.get(keys::TaskCompleted(n)), 0);
    EXPECT_EQ(p.get(keys::TaskCollected(n)), 0);
  }
  // Starts at 2 because skin 1 has no status key: the catalogue test expects "Bus1Status" not to
  // be found.
  for (int n = 2; n <= counts::skins; ++n) EXPECT_EQ(p.get(keys::BusStatus(n)), 0);

  // Both timers are ready on a fresh profile, whatever the clock says.
  const uint64_t now = system_clock{}.now_ticks();
  // The limit is in minutes, 1440 being one day. With no stamp stored, the key's default "0" is
  // what gets loaded.
  EXPECT_TRUE(timer_ready(now, load_stamp(p, keys::LastChestOpen), 1440));
  EXPECT_TRUE(timer_ready(now, load_stamp(p, keys::LastChestOpen1), 1440));

  // Has to stay last: it covers all the reads above, the two stamps included.
  EXPECT_TRUE(store->entries().empty()) << "reading must not create keys";
}

TEST(ProfileKeys, ComposedKeysAppendPlainDigits) {
  EXPECT_EQ(keys::SkillLocked(2).text, "SkillLocked2");
  EXPECT_EQ(keys::BusStatus(5).text, "Bus5Status");
  EXPECT_EQ(keys::TaskCompleted(3).text, keys::Task3Completed.text);
  EXPECT_EQ(keys::TaskCollected(4).text, "Task4Collected");
  // 12 takes two digits, so the number is written out whole and not as a single character.
  EXPECT_EQ(keys::SkillLocked(12).text, "SkillLocked12");

  // Skill prices count from 0, while the locked flags count from 1. The second argument becomes
  // the key's default and leaves the text alone.
  const int_key price = keys::SkillPrice(0, 35);
  EXPECT_EQ(price.text, "SkillPrice0");
  EXPECT_EQ(price.def, 35) << "the scene's price is the default";

  auto store = sqlite_store::in_memory();
  profile p(*store);
  EXPECT_EQ(p.get(keys::SkillPrice(3, 80)), 80);
  p.set(keys::SkillLocked(2), 1);
  // Read from the store by literal name, past the profile, to prove which name the value was saved
  // under.
  EXPECT_EQ(store->get_int("SkillLocked2"), 1);
  EXPECT_EQ(p.get(keys::SkillLocked(1)), 0);
}

TEST(ProfileKeys, CatalogueListsEveryKeyOnceWithItsType) {
  // Held by reference because the loop compares addresses: find_key must return the very entry of
  // this list, and a copy would fail.
  const auto& all = all_keys();
  // 2 balances, 7 progress, 9 attributes, 8 skin and environment keys, 5 + 5 skill keys,
  // 3 + 3 + 3 settings (full screen and the two volumes of the desktop; text size, reduced
  // motion and the stick's side), 6 first-run keys, 7 kill counters, 15 quest keys, 2 keys of
  // the menu's daily videos, one star key per level, 2 stamps.
  EXPECT_EQ(all.size(), 77U + counts::levels);
  EXPECT_EQ(all.front().text, "Cash");
  EXPECT_EQ(all.back().text, "LastChestOpen1");

  std::set<std::string> seen;
  for (const key_info& k : all) {
    // insert gives false in second when the text is already in the set, which is how a repeated
    // key shows up.
    EXPECT_TRUE(seen.insert(k.text).second) << "duplicate " << k.text;
    EXPECT_EQ(find_key(k.text), &k);
    const bool type_matches = (k.type == "int" && std::holds_alternative<int32_t>(k.def)) ||
                              (k.type == "float" && std::holds_alternative<float>(k.def)) ||
                              (k.type == "string" && std::holds_alternative<std::string>(k.def));
    EXPECT_TRUE(type_matches) << k.text;
  }
  // The first and last number of each composed family: skins 2 to 5, locks 1 to 5, prices 0 to 4.
  for (const char* text : {"Bus2Status", "Bus5Status", "SkillLocked1", "SkillLocked5",
                           "SkillPrice0", "SkillPrice4", "Task1Completed", "Task5Collected"}) {
    EXPECT_NE(find_key(text), nullptr) << text;
  }
  // Numbers just outside those ranges, then a wrong case and an empty text: lookup is exact and
  // answers null.
  for (const char* text : {"Bus1Status", "SkillPrice5", "Task6Completed", "cash", ""}) {
    EXPECT_EQ(find_key(text), nullptr) << text;
  }
  EXPECT_EQ(find_key("Experience")->type, "float");
  // std::get throws if the default holds another type, so this checks the type as well as the
  // value.
  EXPECT_EQ(std::get<float>(find_key("TotalExperience")->def), 1000.0F);
  EXPECT_EQ(std::get<std::string>(find_key("LastChestOpen")->def), "0");
}

}  // namespace
}  // namespace prowl
