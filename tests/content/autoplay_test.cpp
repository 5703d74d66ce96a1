// The bot plays the shipped game from a fresh profile; the profile holds what the run earned.
#include "app/autoplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/engine.h"
#include "engine/nav_agent.h"
#include "engine/scene_builder.h"
#include "host/game_types.h"
#include "host/runtime.h"
#include "platform/log.h"
#include "profile/counts.h"
#include "services/scratch_dir.h"
#include "services/sqlite_store.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {}  // namespace

TEST(Autoplay, WinsEveryLevelAndTheProfileKeepsTheEarnings) {
  prowl::testing::scratch_dir dir;
  prowl::autoplay_options opt;
  opt.seed = 11;
  opt.profile = dir / "profile.db";
  std::ostringstream out, err;
  std::vector<prowl::level_outcome> levels;
  ASSERT_EQ(prowl::run_autoplay(opt, out, err, &levels), 0) << out.str() << err.str();
  const int last = prowl::counts::levels;
  ASSERT_EQ(levels.size(), static_cast<std::size_t>(last)) << out.str();
  int kills = 0;
  for (auto& l : levels) {
    EXPECT_TRUE(l.completed) << "level " << l.level;
    EXPECT_EQ(l.attempts, 1) << "level " << l.level << " needed a retry";
    kills += l.kills;
  }
  // Level 9's den opens on the third carcass carried home, before the last pig falls.
  EXPECT_TRUE(levels[8].den_open) << out.str();
  // One progress line per level and a summary.
  const std::string n = std::to_string(last);
  EXPECT_NE(out.str().find("level " + n + ": completed"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("summary: " + n + " of " + n), std::string::npos) << out.str();
  // Every scene reference the game reached for in the whole run was wired.
  EXPECT_EQ(err.str().find("unwired:"), std::string::npos) << err.str();

  prowl::memory_log log;
  auto store = prowl::sqlite_store::open(opt.profile, log);
  auto geti = [&](const char* key) {
    auto v = store->find(key);
    return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : -1;
  };
  EXPECT_EQ(geti("totalLevels"), last + 1);
  EXPECT_EQ(geti("Cash"), levels.back().cash);
  EXPECT_EQ(geti("Diamond"), levels.back().diamonds);
  EXPECT_EQ(geti("AnimalsKilled"), kills);
  EXPECT_EQ(geti("HuntedAnimals"), kills);
  // 50 experience a kill: twenty fill the bar of 1000, the next raises the level and empties it.
  EXPECT_EQ(geti("PlayerLevel"), 1 + kills / 21);
  EXPECT_EQ(geti("Tutorial"), 1);
  auto name = store->find("Name");
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(std::get<std::string>(*name), "Swiftpaw");
  store.reset();
}

TEST(Autoplay, SameSeedSameRun) {
  std::ostringstream a, b, err;
  prowl::autoplay_options opt;
  opt.last = 3;
  opt.seed = 5;
  ASSERT_EQ(prowl::run_autoplay(opt, a, err), 0) << err.str();
  ASSERT_EQ(prowl::run_autoplay(opt, b, err), 0) << err.str();
  EXPECT_EQ(a.str(), b.str());
}

TEST(Autoplay, ALevelThatCannotBeWonFailsTheRun) {
  // Level 1's second rabbit stands out of reach overhead: its kill target cannot be met.
  prowl::testing::scratch_dir dir;
  fs::copy(prowl::default_content_dir(), dir / "content", fs::copy_options::recursive);
  fs::path gp = dir / "content" / "scenes" / "gameplay.json";
  nlohmann::json g;
  std::ifstream(gp) >> g;
  for (auto& o : g["objects"])
    if (o["name"] == "Levels") {
      auto& holder = o["children"][0]["children"][1]["children"][1];
      holder["children"][0]["position"] = {0, 50, 0};
    }
  std::ofstream(gp) << g.dump();
  prowl::autoplay_options opt;
  opt.last = 1;
  opt.content = dir / "content";
  opt.level_timeout = 40;
  opt.attempts = 1;
  std::ostringstream out, err;
  EXPECT_EQ(prowl::run_autoplay(opt, out, err), 1) << out.str() << err.str();
  EXPECT_NE(out.str().find("level  1: FAILED"), std::string::npos) << out.str() << err.str();
}

TEST(Autoplay, ACompletionThatStoresNoProgressFailsTheRun) {
  // The developer override replays level 1 at every start: the level the bot reports as its
  // second completes, but the stored progress stays where the first left it.
  prowl::testing::scratch_dir dir;
  fs::copy(prowl::default_content_dir(), dir / "content", fs::copy_options::recursive);
  fs::path gp = dir / "content" / "scenes" / "gameplay.json";
  nlohmann::json g;
  std::ifstream(gp) >> g;
  for (auto& o : g["objects"])
    if (o.contains("components"))
      for (auto& c : o["components"])
        if (c.value("type", std::string()) == "GameplayHandlerScript") c["Testing"] = true;
  std::ofstream(gp) << g.dump();
  prowl::autoplay_options opt;
  opt.last = 2;
  opt.content = dir / "content";
  std::ostringstream out, err;
  std::vector<prowl::level_outcome> levels;
  EXPECT_EQ(prowl::run_autoplay(opt, out, err, &levels), 1) << out.str() << err.str();
  EXPECT_NE(out.str().find("summary: 2 of 2"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("level 2 was completed but the stored progress did not advance "
                           "(totalLevels 2)"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(err.str().find("level 1 was"), std::string::npos) << err.str();
}

TEST(NavAgent, WalksOnTheGroundTowardARaisedDestination) {
  prowl::testing::test_world w;
  prowl::scene_builder b("Gameplay");
  b.object("Bear").add("NavAgent", {{"speed", 2.0}});
  w.load(b);
  auto& agent = *w.obj("/Bear").get_component<prowl::nav_agent>();
  agent.set_destination({4, 1, 0});
  w.wait(1.0);
  EXPECT_NEAR(w.obj("/Bear").position().y, 0, 1e-5);
  EXPECT_NEAR(w.obj("/Bear").position().x, 2, 0.1);
}
