/*
 * Builds the composed keys, gathers the declared and composed ones into one table for tools, and
 * checks or repairs values against a key's range. The table is made on the first call of all_keys
 * and stays as it is, so find_key can hand out pointers into it. range_problem puts a bad value
 * into words, and value_in_range is that same test behind a type check. nearest_valid does not
 * refuse: it turns a bad value into one the range allows.
 */
#include "profile/keys.h"

#include <algorithm>
#include <cmath>

#include "engine/text_escape.h"
#include "profile/counts.h"
#include "profile/number_format.h"

namespace prowl {
namespace keys {

int_key SkillLocked(int n) { return {"SkillLocked" + std::to_string(n), 0, {0, 1}}; }
int_key BusStatus(int n) { return {"Bus" + std::to_string(n) + "Status", 0, {0, 1}}; }
int_key SkillPrice(int i, int32_t configured_price) {
  return {"SkillPrice" + std::to_string(i), configured_price, {0, INT32_MAX}};
}
int_key TaskCompleted(int n) { return {"Task" + std::to_string(n) + "Completed", 0, {0, 1}}; }
int_key TaskCollected(int n) { return {"Task" + std::to_string(n) + "Collected", 0, {0, 1}}; }
int_key LevelStars(int n) { return {"LevelStars" + std::to_string(n), 0, {0, 3}}; }

namespace {
// One counter for each kind that names one, in the catalogue's order; empty where it names none.
const std::vector<int_key>& kill_counters() {
  // Built on the first call and left unchanged, so the pointers kill_counter gives out stay valid
  // while the program runs.
  static const std::vector<int_key> all = [] {
    std::vector<int_key> v;
    for (const catalogue::kind_facts& k : catalogue::kinds)
      v.push_back({std::string(k.counter), 0, {0, INT32_MAX}});
    return v;
  }();
  return all;
}
}  // namespace

// The kind's number is its place in the catalogue's table, so the two must keep the same order. A
// negative number becomes a huge index and fails the bounds test, which gives null.
const int_key* kill_counter(catalogue::kind_id kind) {
  const auto i = static_cast<std::size_t>(kind);
  const auto& all = kill_counters();
  return i < all.size() && !all[i].text.empty() ? &all[i] : nullptr;
}

}  // namespace keys

namespace {

// Each overload fills the range slot of its own type and leaves the other two at their defaults;
// range_problem picks the slot by the type the value holds.
key_info info(const int_key& k) { return {k.text, "int", store_value{k.def}, k.range, {}, {}}; }
key_info info(const float_key& k) { return {k.text, "float", store_value{k.def}, {}, k.range, {}}; }
key_info info(const string_key& k) {
  return {k.text, "string", store_value{k.def}, {}, {}, k.range};
}

// Takes an unsigned char because a plain char may be signed: the bytes of a UTF-8 character would
// then be negative and count as below 0x20.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::vector<key_info> build_catalogue() {
  using namespace keys;
  std::vector<key_info> all;
  // The comma fold runs left to right, so entries land in the order they are written here.
  auto add = [&all](const auto&... k) { (all.push_back(info(k)), ...); };
  add(Cash, Diamond);
  add(CurrentLevel, totalLevels, SelectedMode, PlayerLevel, Experience, TotalExperience,
      HuntedAnimals);
  add(HealthAttribute, UpgradeHealthCash, HealthGameplay, DefenceAttribute, UpgradeDefenceCash,
      Defence, AttackAttribute, UpgradeAttackCash, Attack);
  add(SelectedBus);
  for (int n = 2; n <= counts::skins; ++n) add(BusStatus(n));
  add(ENV, TotalEnv, Mode);
  for (int n = 1; n <= counts::skills; ++n) add(SkillLocked(n));
  // Prices count from 0 but locks from 1: SkillPrice0 belongs to the skill of SkillLocked1.
  for (int i = 0; i < counts::skills; ++i) add(SkillPrice(i, 0));
  add(Quality, Sound, Gender, Fullscreen, MusicVolume, EffectsVolume);
  add(TextSize, ReducedMotion, LeftHanded);
  add(Name, Flag, Tutorial, ControlHints, StorySeen, MainMenuAnim);
  add(AnimalsKilled);
  for (const catalogue::kind_facts& k : catalogue::kinds)
    if (const int_key* counter = kill_counter(k.id)) add(*counter);
  add(DayNo, CompleteQuestNo, TotalCompleteQuest);
  for (int n = 1; n <= counts::quest_tasks; ++n) add(TaskCompleted(n));
  for (int n = 1; n <= counts::quest_tasks; ++n) add(TaskCollected(n));
  add(Distance2, Distance5);
  add(RewardedVideoDay, RewardedVideoPlays);
  for (int n = 1; n <= counts::levels; ++n) add(LevelStars(n));
  add(LastChestOpen, LastChestOpen1);
  return all;
}

}  // namespace

const std::vector<key_info>& all_keys() {
  static const std::vector<key_info> catalogue = build_catalogue();
  return catalogue;
}

// The value's own type chooses the range, and the key's type is not compared. Callers that may
// hold a value of another type go through value_in_range.
std::string range_problem(const key_info& key, const store_value& value) {
  if (const int32_t* i = std::get_if<int32_t>(&value)) {
    if (*i < key.ints.lo) return "is below " + std::to_string(key.ints.lo);
    if (*i > key.ints.hi) return "is above " + std::to_string(key.ints.hi);
    return {};
  }
  if (const float* f = std::get_if<float>(&value)) {
    // NaN compares false with both bounds and would pass as valid without this test.
    if (!std::isfinite(*f)) return "is not a finite number";
    if (*f < key.floats.lo) return "is below " + format_float(key.floats.lo);
    if (*f > key.floats.hi) return "is above " + format_float(key.floats.hi);
    return {};
  }
  const std::string& s = std::get<std::string>(value);
  if (s.size() > key.strings.max_bytes)
    return "is longer than " + std::to_string(key.strings.max_bytes) + " bytes";
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Tested before the control bytes, so a tab in a stamp is reported as a non-digit.
    if (key.strings.stamp && (c < '0' || c > '9')) return "is not all decimal digits";
    if (is_control(c)) return "holds a control byte (a line break or tab)";
    // Steps over a whole character at a time; a length of 0 marks a broken sequence.
    const std::size_t n = utf8_sequence_length(s, i);
    if (n == 0) return "is not valid UTF-8";
    i += n;
  }
  return {};
}

// The type test comes first and stops the check there, so range_problem is not asked about a value
// of the wrong type.
bool value_in_range(const key_info& key, const store_value& value) {
  return key.def.index() == value.index() && range_problem(key, value).empty();
}

int32_t nearest_valid(const value_range<int32_t>& range, int32_t value) {
  return std::clamp(value, range.lo, range.hi);
}

float nearest_valid(const value_range<float>& range, float value, float def) {
  // clamp would hand NaN straight back, while infinities do end at a bound.
  if (std::isnan(value)) return def;
  return std::clamp(value, range.lo, range.hi);
}

// With max_bytes 4, "ab" and a three-byte character give "ab": the character would make 5 bytes,
// so it is dropped whole. A stamp is not patched: a non-digit met before the cut returns the
// default.
std::string nearest_valid(const value_range<std::string>& range, std::string value,
                          const std::string& def) {
  std::string out;
  out.reserve(std::min(value.size(), range.max_bytes));
  for (std::size_t i = 0; i < value.size();) {
    const auto c = static_cast<unsigned char>(value[i]);
    std::size_t n = is_control(c) ? 0 : utf8_sequence_length(value, i);
    if (range.stamp && (c < '0' || c > '9')) return def;
    // A bad byte counts as one byte in both texts, so the scan resumes at the very next byte and
    // the result is no longer than the input.
    const std::size_t take = n == 0 ? 1 : n;
    if (out.size() + take > range.max_bytes) break;
    if (n == 0)
      out += '?';
    else
      out.append(value, i, n);
    i += take;
  }
  return out;
}

const key_info* find_key(std::string_view text) {
  const auto& all = all_keys();
  auto it =
      std::find_if(all.begin(), all.end(), [text](const key_info& k) { return k.text == text; });
  return it == all.end() ? nullptr : &*it;
}

}  // namespace prowl
