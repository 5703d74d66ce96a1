// Scenario scripts for the headless runner, played on the shipped scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/headless.h"
#include "engine/file_bytes.h"
#include "platform/log.h"
#include "services/scratch_dir.h"
#include "services/sqlite_store.h"

namespace fs = std::filesystem;

namespace {

struct scenario_run {
  int status = -1;
  std::string errors;
  std::vector<nlohmann::json> dumps;

  const nlohmann::json& object(std::size_t dump, const std::string& path) const {
    static const nlohmann::json none = nlohmann::json::object();
    const auto& objs = dumps.at(dump)["objects"];
    return objs.contains(path) ? objs[path] : none;
  }
  bool active(std::size_t dump, const std::string& path) const {
    return object(dump, path).value("active", false);
  }
  std::string text(std::size_t dump, const std::string& path) const {
    return object(dump, path).value("text", std::string());
  }
  nlohmann::json key(std::size_t dump, const std::string& k) const {
    const auto& p = dumps.at(dump)["profile"];
    return p.contains(k) ? p[k] : nlohmann::json();
  }
};

// Runs a script of tests/content/scenarios on a profile filled by `fill`.
scenario_run play(const std::string& script, const std::string& scene,
                  const std::function<void(prowl::key_value_store&)>& fill = {}) {
  prowl::testing::scratch_dir dir;
  if (fill) {
    prowl::memory_log log;
    auto store = prowl::sqlite_store::open(dir / "profile.db", log);
    fill(*store);
    store->commit();
  }
  prowl::headless_options opt;
  opt.run.profile = dir / "profile.db";
  opt.run.seed = 3;
  opt.run.clock_ticks = 638'000'000'000'000'000ULL;
  opt.scene = scene;
  opt.dump_file = (dir / "dumps.json").string();
  std::ifstream in(fs::path(PROWL_TEST_SOURCE_DIR) / "content" / "scenarios" / (script + ".txt"));
  std::ostringstream out, err;
  scenario_run r;
  r.status = prowl::run_headless(opt, in, out, err);
  r.errors = err.str();
  const std::string all = prowl::read_file_bytes<std::string>(opt.dump_file).value_or("");
  // The dump file holds one JSON document per dump, one after the other.
  std::size_t at = 0;
  while (true) {
    at = all.find_first_not_of(" \n\r\t", at);
    if (at == std::string::npos) break;
    std::size_t depth = 0, end = at;
    bool in_string = false;
    for (; end < all.size(); ++end) {
      char c = all[end];
      if (in_string) {
        if (c == '\\')
          ++end;
        else if (c == '"')
          in_string = false;
      } else if (c == '"') {
        in_string = true;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && --depth == 0) {
        break;
      }
    }
    r.dumps.push_back(nlohmann::json::parse(all.substr(at, end + 1 - at)));
    at = end + 1;
  }
  // The shipped scenes wire every reference the game reaches for.
  for (const auto& d : r.dumps)
    EXPECT_EQ(d.value("unwired", nlohmann::json::array()), nlohmann::json::array()) << script;
  return r;
}

const std::string dialog = "/Canvas/MainMenuItems/Flags/Flag0/NameDialog";

}  // namespace

TEST(Scenario, FirstRunThroughTheTutorialLevelOneAndTheName) {
  auto r = play("first_run", "0");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 5U);
  // The welcome dialog shows over the menu of a fresh profile.
  EXPECT_TRUE(r.active(0, dialog));
  // The opening told its whole story and, at its end, set the menu up: once, although the
  // opening delay fell due while it played.
  EXPECT_EQ(r.text(0, "/Canvas/AnimItems/StoryText"),
            "Successfully Raise your family in the Jungle.");
  EXPECT_FALSE(r.active(0, "/Canvas/AnimItems"));
  int setups = 0;
  for (auto& e : r.dumps[0]["analytics"]) setups += e["text"] == "MainMenu" ? 1 : 0;
  EXPECT_EQ(setups, 1);
  // Later, Play: the tutorial runs, stores its mark and reloads into level 1's story.
  EXPECT_EQ(r.dumps[1]["scene"]["name"], "Gameplay");
  EXPECT_EQ(r.key(1, "Tutorial"), 1);
  EXPECT_FALSE(r.active(1, "/Canvas/TutorialUI"));
  EXPECT_TRUE(r.active(1, "/Canvas/GameplayUI/BlackScreen"));
  EXPECT_EQ(r.text(1, "/Canvas/GameplayUI/HUD/TargetCount"), "0 / 11");
  // The stick moves the cheetah up the field.
  auto pos = r.object(2, "/CheetahRig/Player")["position"];
  EXPECT_GT(pos[2].get<double>(), 4.0);
  EXPECT_LT(pos[0].get<double>(), -0.5);
  // Eleven rabbits, and level 1 is won: level 2 is open.
  EXPECT_TRUE(r.active(3, "/Canvas/GameplayUI/CompleteDialog"));
  EXPECT_EQ(r.text(3, "/Canvas/GameplayUI/HUD/TargetCount"), "11 / 11");
  EXPECT_EQ(r.key(3, "totalLevels"), 2);
  EXPECT_EQ(r.key(3, "RabbitsKilled"), 11);
  // Back in the menu the dialog asks again; the name and flag are kept and it closes.
  EXPECT_EQ(r.key(4, "Name"), "Swiftpaw");
  EXPECT_EQ(r.key(4, "Flag"), 3);
  EXPECT_FALSE(r.active(4, dialog));
  EXPECT_TRUE(r.active(4, "/Canvas/MainMenuItems/Flags/Flag3"));
  EXPECT_EQ(r.text(4, "/Canvas/MainMenuItems/Name"), "Swiftpaw");
}

TEST(Scenario, BuysASkinAnEnvironmentAndASkill) {
  auto r = play("shop", "0", [](prowl::key_value_store& s) {
    s.set_int("Cash", 2300);
    s.set_int("Diamond", 100);
  });
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 3U);
  EXPECT_EQ(r.key(0, "Bus2Status"), 1);
  EXPECT_EQ(r.key(0, "SelectedBus"), 2);
  EXPECT_EQ(r.key(0, "Cash"), 300);  // skin 2 costs 2000
  EXPECT_EQ(r.text(0, "/Canvas/MainMenuItems/Cash"), "300");
  // The second environment opens for 20 diamonds and can then be chosen.
  EXPECT_EQ(r.key(1, "TotalEnv"), 2);
  EXPECT_EQ(r.key(1, "ENV"), 2);
  EXPECT_EQ(r.key(1, "Diamond"), 80);
  EXPECT_FALSE(r.active(1, "/Canvas/AnimalPanel/Env2/Locked"));
  EXPECT_TRUE(r.active(1, "/Canvas/AnimalPanel/Env3/Locked"));
  // Skill 2 costs 20 diamonds.
  EXPECT_EQ(r.key(2, "SkillLocked2"), 1);
  EXPECT_EQ(r.key(2, "Diamond"), 60);
  EXPECT_FALSE(r.active(2, "/Canvas/SkillPanel/Skill2/Locked"));
  EXPECT_TRUE(r.active(2, "/Canvas/SkillPanel/Skill3/Locked"));
}

TEST(Scenario, CollectsTheGift) {
  auto r = play("gift", "0");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 2U);
  const int cash = r.key(0, "Cash").get<int>();
  EXPECT_GE(cash, 80);
  EXPECT_LT(cash, 100);
  EXPECT_EQ(r.text(0, "/Canvas/GiftDialog/Reward/Amount"), "+" + std::to_string(cash));
  EXPECT_EQ(r.text(0, "/Canvas/MainMenuItems/Cash"), std::to_string(cash));
  EXPECT_TRUE(r.key(0, "LastChestOpen1").is_string());
  // The chest waits a day now; the menu's gift button still opens the dialog to say so.
  EXPECT_EQ(r.object(1, "/Canvas/GiftDialog/Closed/Open")["interactable"], false);
  EXPECT_EQ(r.object(1, "/Canvas/MainMenuItems/GiftBtn")["interactable"], true);
  EXPECT_FALSE(r.active(1, "/Canvas/GiftDialog"));
}

// The runner's clock jump is the player's day passing: the gift and the quest day both see it.
TEST(Scenario, AClockJumpOfADayReadiesTheGiftAndStepsTheQuestDay) {
  auto r = play("next_day", "0");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 2U);
  const std::string gift = "/Canvas/GiftDialog/Closed/Open";
  EXPECT_EQ(r.object(0, gift)["interactable"], false);
  // Just collected: a whole day to go, shown with its hours.
  EXPECT_EQ(r.text(0, "/Canvas/MainMenuItems/GiftTimer"), "24:00:00");
  const int day = r.key(0, "DayNo").get<int>();
  EXPECT_EQ(r.object(1, gift)["interactable"], true);
  EXPECT_EQ(r.text(1, "/Canvas/MainMenuItems/GiftTimer"), "Ready");
  EXPECT_EQ(r.key(1, "DayNo"), day % 4 + 1);
}

TEST(Scenario, CompletesADailyTaskAndCollectsItOnce) {
  auto r = play("quest", "1", [](prowl::key_value_store& s) {
    s.set_int("Tutorial", 1);
    s.set_int("AnimalsKilled", 29);
  });
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 3U);
  EXPECT_EQ(r.key(0, "AnimalsKilled"), 30);
  EXPECT_EQ(r.key(0, "Task4Completed"), 1);
  const int cash = r.key(0, "Cash").get<int>();
  const int diamonds = r.key(0, "Diamond").get<int>();
  // Day 2's fourth task pays 200 cash and 40 diamonds.
  EXPECT_EQ(r.key(1, "Cash"), cash + 200);
  EXPECT_EQ(r.key(1, "Diamond"), diamonds + 40);
  EXPECT_EQ(r.key(1, "Task4Collected"), 1);
  EXPECT_EQ(r.text(1, "/Canvas/GameplayUI/HUD/CashText"), std::to_string(cash + 200));
  EXPECT_TRUE(r.active(1, "/Canvas/QuestPanel/Day2/Task4/Done"));
  // A second press pays nothing more.
  EXPECT_EQ(r.key(2, "Cash"), cash + 200);
  EXPECT_EQ(r.key(2, "Diamond"), diamonds + 40);
}

// The skill button's fill is what the round sweep draws: empty at the press, full again 20 s of
// play later, held while paused, and the button takes no press until it is full.
TEST(Scenario, AUsedSkillRefillsItsButtonOverTwentySecondsOfPlay) {
  auto r = play("skill", "1", [](prowl::key_value_store& s) {
    s.set_int("Tutorial", 1);
    s.set_int("CurrentLevel", 4);
    s.set_int("SkillLocked2", 1);
  });
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 6U);
  const std::string skill = "/Canvas/GameplayUI/GameplayButtons/Skill2";
  auto fill = [&](std::size_t d) { return r.object(d, skill)["fill"].get<double>(); };
  const std::string aura = "/CheetahRig/Player/SkillAura";
  EXPECT_LT(fill(0), 0.01);
  EXPECT_TRUE(r.active(0, aura)) << "the skill plays";
  // The press during the refill did nothing; the effect ends after its 2 s, the refill goes on.
  EXPECT_NE(r.errors.find("Skill2: the button is inactive or disabled"), std::string::npos);
  EXPECT_FALSE(r.active(1, aura));
  EXPECT_NEAR(fill(1), 2.5 / 20, 0.01);
  EXPECT_DOUBLE_EQ(fill(2), fill(1)) << "paused: the sweep holds";
  EXPECT_NEAR(fill(3), 19.5 / 20, 0.01);
  EXPECT_DOUBLE_EQ(fill(4), 1.0);
  // Full again: the press plays the skill and empties the button.
  EXPECT_LT(fill(5), 0.01);
  EXPECT_TRUE(r.active(5, aura));
}
