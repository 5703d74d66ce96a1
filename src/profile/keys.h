#pragma once
// Every key of the saved profile, declared once with its text, type and default. Game code reads
// and writes the profile only through these, so no two readers can disagree on a default.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store.h"
#include "profile/catalogue.h"
#include "profile/counts.h"

namespace prowl {

// The values a key may hold. `profile set` refuses others; a value outside (written by hand or
// by an older game) reads as the nearest one inside.
template <class T>
struct value_range {
  T lo = std::numeric_limits<T>::lowest();
  T hi = std::numeric_limits<T>::max();
};
// Strings are one line of valid UTF-8 without control bytes, at most max_bytes long; a stamp
// holds decimal digits only.
template <>
struct value_range<std::string> {
  std::size_t max_bytes = 64;
  bool stamp = false;
};

template <class T>
struct profile_key {
  std::string text;
  T def;
  value_range<T> range{};
};

using int_key = profile_key<int32_t>;
using float_key = profile_key<float>;
using string_key = profile_key<std::string>;

namespace keys {

// Balances.
inline const int_key Cash{"Cash", 0, {0, INT32_MAX}};
inline const int_key Diamond{"Diamond", 0, {0, INT32_MAX}};

// Progress.
// 21 once the last level is done as the highest open one; the game then plays level 20.
inline const int_key CurrentLevel{"CurrentLevel", 1, {1, counts::levels + 1}};
inline const int_key totalLevels{"totalLevels", 1, {1, counts::levels + 1}};
inline const int_key SelectedMode{"SelectedMode", 1, {0, 100}};
inline const int_key PlayerLevel{"PlayerLevel", 1, {1, INT32_MAX}};
inline const float_key Experience{"Experience", 0.0F, {0.0F, 1e9F}};
inline const float_key TotalExperience{"TotalExperience", 1000.0F, {1.0F, 1e9F}};
inline const int_key HuntedAnimals{"HuntedAnimals", 0, {0, INT32_MAX}};

// Attributes bought in the main menu.
inline const int_key HealthAttribute{"HealthAttribute", 1, {1, INT32_MAX}};
// The first tier of each costs about a level of income; each further one costs more (upgrades.h).
inline const int_key UpgradeHealthCash{"UpgradeHealthCash", 500, {0, INT32_MAX}};
inline const float_key HealthGameplay{"HealthGameplay", 100.0F, {1.0F, 1e9F}};
inline const int_key DefenceAttribute{"DefenceAttribute", 1, {1, INT32_MAX}};
inline const int_key UpgradeDefenceCash{"UpgradeDefenceCash", 500, {0, INT32_MAX}};
inline const int_key Defence{"Defence", 5, {0, INT32_MAX}};
inline const int_key AttackAttribute{"AttackAttribute", 1, {1, INT32_MAX}};
inline const int_key UpgradeAttackCash{"UpgradeAttackCash", 500, {0, INT32_MAX}};
inline const int_key Attack{"Attack", 10, {0, INT32_MAX}};

// Skins, environments and skills.
inline const int_key SelectedBus{"SelectedBus", 1, {1, 5}};
inline const int_key ENV{"ENV", 1, {1, 3}};
inline const int_key TotalEnv{"TotalEnv", 1, {1, 3}};
inline const string_key Mode{"Mode", "Desert", {32}};

// Settings.
inline const int_key Quality{"Quality", 1, {1, 3}};
inline const int_key Sound{"Sound", 0, {0, 1}};
inline const int_key Gender{"Gender", 1, {1, 2}};
// The desktop's own settings: borderless full screen (1) or a window (0), and the music and
// effects volumes in percent (0 to 100, beside Sound's on and off).
inline const int_key Fullscreen{"Fullscreen", 0, {0, 1}};
// Music sits a little under the effects unless the player says otherwise.
inline const int_key MusicVolume{"MusicVolume", 80, {0, 100}};
inline const int_key EffectsVolume{"EffectsVolume", 100, {0, 100}};
// Reading and handling: the interface's text size (1 as designed, 2 and 3 larger, each text as far
// as its box has room), reduced motion (1: no camera shake, dialogs fade in without sliding), and
// the touch stick on the right with the buttons on the left (1, for a left hand).
inline const int_key TextSize{"TextSize", 1, {1, 3}};
inline const int_key ReducedMotion{"ReducedMotion", 0, {0, 1}};
inline const int_key LeftHanded{"LeftHanded", 0, {0, 1}};

// First run and identity.
inline const string_key Name{"Name", "abc", {64}};
inline const int_key Flag{"Flag", 0, {0, 6}};
inline const int_key Tutorial{"Tutorial", 0, {0, 1}};
// 1 once the control hints were shown: by the tutorial's steps, or over level 1's first seconds
// for a player who skipped the tutorial.
inline const int_key ControlHints{"ControlHints", 0, {0, 1}};
// The last level whose story screen was told; a retry of it skips the story.
inline const int_key StorySeen{"StorySeen", 0, {0, counts::levels}};
inline const int_key MainMenuAnim{"MainMenuAnim", 0, {0, 1}};

// Kill counters: every kill, and one for each kind content/catalogue.json gives a counter (the
// named ones below are those keys, for the code and tests that name a kind's counter).
inline const int_key AnimalsKilled{"AnimalsKilled", 0, {0, INT32_MAX}};
inline const int_key RabbitsKilled{"RabbitsKilled", 0, {0, INT32_MAX}};
inline const int_key FoxKilled{"FoxKilled", 0, {0, INT32_MAX}};
inline const int_key DeerKilled{"DeerKilled", 0, {0, INT32_MAX}};
inline const int_key IbexKilled{"IbexKilled", 0, {0, INT32_MAX}};
inline const int_key BearKilled{"BearKilled", 0, {0, INT32_MAX}};
inline const int_key PigKilled{"PigKilled", 0, {0, INT32_MAX}};
// The key counting a kind's kills, or null for a kind the catalogue gives none.
const int_key* kill_counter(catalogue::kind_id kind);

// Daily quests.
inline const int_key DayNo{"DayNo", 1, {1, static_cast<int32_t>(catalogue::quest_days.size())}};
inline const int_key CompleteQuestNo{"CompleteQuestNo", 0, {0, 5}};
inline const float_key TotalCompleteQuest{"TotalCompleteQuest", 0.0F, {0.0F, 5.0F}};
inline const int_key Task1Completed{"Task1Completed", 0, {0, 1}};
inline const int_key Task2Completed{"Task2Completed", 0, {0, 1}};
inline const int_key Task3Completed{"Task3Completed", 0, {0, 1}};
inline const int_key Task4Completed{"Task4Completed", 0, {0, 1}};
inline const int_key Task5Completed{"Task5Completed", 0, {0, 1}};
inline const float_key Distance2{"Distance2", 0.0F, {0.0F, 1e9F}};
inline const float_key Distance5{"Distance5", 0.0F, {0.0F, 1e9F}};

// The menu's rewarded videos: the local day (days since 0001-01-01) of the last one watched to
// the end, and how many were watched that day.
inline const int_key RewardedVideoDay{"RewardedVideoDay", 0, {0, INT32_MAX}};
inline const int_key RewardedVideoPlays{"RewardedVideoPlays", 0, {0, INT32_MAX}};

// Time stamps: decimal tick counts (see profile/timestamp.h).
inline const string_key LastChestOpen{"LastChestOpen", "0", {20, true}};
inline const string_key LastChestOpen1{"LastChestOpen1", "0", {20, true}};

// Composed keys: a fixed text and a number in plain decimal digits. The numbers are the game's
// own (1 to 5, 2 to 5, 0 to 4); a negative number would give a text with a sign, which no key has.

// "SkillLocked" + n: 1 once skill n (1 to 5) is owned.
int_key SkillLocked(int n);
// "Bus" + n + "Status": 1 once skin n (2 to 5) is owned; skin 1 is always owned and has no key.
int_key BusStatus(int n);
// "SkillPrice" + i: the diamond price of skill i+1; the default is the price set in the scene.
int_key SkillPrice(int i, int32_t configured_price);
// "Task" + n + "Completed": 1 once daily task n (1 to 5) is completed.
int_key TaskCompleted(int n);
// "Task" + n + "Collected": 1 once the reward of daily task n was collected, so it pays once.
int_key TaskCollected(int n);
// "LevelStars" + n: the best stars (1 to 3) won on level n (1 to 20); 0 until it is completed.
int_key LevelStars(int n);

}  // namespace keys

// One entry of the key catalogue, for tools: its text, "int", "float" or "string", default and
// valid values (the range of its own type).
struct key_info {
  std::string text;
  std::string_view type;
  store_value def;
  value_range<int32_t> ints{};
  value_range<float> floats{};
  value_range<std::string> strings{};
};

// True when `value` has the key's type and lies in its range.
bool value_in_range(const key_info& key, const store_value& value);
// Why `value` is outside the key's range ("is above 20", "has a control byte"), or empty.
std::string range_problem(const key_info& key, const store_value& value);
// The nearest valid value: ints and floats clamped (NaN gives the default), strings cut at
// max_bytes on a character boundary with invalid or control bytes made '?'.
int32_t nearest_valid(const value_range<int32_t>& range, int32_t value);
float nearest_valid(const value_range<float>& range, float value, float def);
std::string nearest_valid(const value_range<std::string>& range, std::string value,
                          const std::string& def);

// Every key the game uses, composed keys expanded over their ranges, in the order the profile is
// documented (balances, progress, attributes, skins, settings, first run, kills, quests, stamps).
// The skill prices list 0 as their default: the real default is the scene's price.
const std::vector<key_info>& all_keys();

// The catalogue entry with this exact text, or null.
const key_info* find_key(std::string_view text);

}  // namespace prowl
