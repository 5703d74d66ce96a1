// The player models and the difficulty report, on the shipped content and on small edits of a
// copy of it.
#include "app/balance.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/autoplay.h"
#include "host/runtime.h"
#include "services/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// A copy of the shipped content whose gameplay scene and bands a test may change.
struct content_copy {
  prowl::testing::scratch_dir dir;
  fs::path root = dir / "content";
  nlohmann::json scene;
  content_copy() {
    fs::copy(prowl::default_content_dir(), root, fs::copy_options::recursive);
    std::ifstream(root / "scenes" / "gameplay.json") >> scene;
  }
  // The target group (child 1) of a level's root.
  nlohmann::json& targets(int level) {
    for (auto& o : scene["objects"])
      if (o["name"] == "Levels") return o["children"][level - 1]["children"][1];
    throw std::runtime_error("no Levels");
  }
  // Keeps a level's first `n` target holders, each where `at` puts it (no spawn sets).
  void keep(int level, const std::vector<std::array<double, 3>>& at) {
    nlohmann::json& g = targets(level);
    g["children"].erase(g["children"].begin() + static_cast<std::ptrdiff_t>(at.size()),
                        g["children"].end());
    for (std::size_t i = 0; i < at.size(); ++i)
      g["children"][i]["position"] = {at[i][0], at[i][1], at[i][2]};
    auto& comps = g["components"];
    for (auto it = comps.begin(); it != comps.end();)
      it = (*it)["type"] == "SpawnSets" ? comps.erase(it) : std::next(it);
  }
  void save() { std::ofstream(root / "scenes" / "gameplay.json") << scene.dump(); }
  void bands(const nlohmann::json& b) { std::ofstream(root / "balance.json") << b.dump(); }
};

}  // namespace

TEST(PlayerModels, NamedInOneTableBestFirst) {
  auto all = prowl::player_models();
  ASSERT_GE(all.size(), 3U);
  EXPECT_EQ(all[0].name, "careful");
  EXPECT_EQ(prowl::find_player_model("casual"), &all[1]);
  EXPECT_EQ(prowl::find_player_model("novice"), &all[2]);
  EXPECT_EQ(prowl::find_player_model("perfect"), nullptr);
  // Each model down the table reacts later, decides less often and aims worse.
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_GT(all[i].reaction_s, all[i - 1].reaction_s);
    EXPECT_LT(all[i].decisions_per_s, all[i - 1].decisions_per_s);
    EXPECT_GT(all[i].aim_noise_deg, all[i - 1].aim_noise_deg);
  }
}

// A rabbit far behind the start (inside the play area's edge), beyond the minimap's reach and
// any look around: the perfect bot knows where everything is and runs to it; a person never
// learns it is there.
TEST(PlayerModels, KnowOnlyWhatTheViewAndTheMinimapShow) {
  content_copy c;
  // One rabbit ahead, one at (-55, -45): the play area's far corner behind the start.
  c.keep(1, {{{0, 0, 25}}, {{-55, 0, -45}}});
  c.save();
  for (const prowl::player_model* m :
       {static_cast<const prowl::player_model*>(nullptr), prowl::find_player_model("careful")}) {
    prowl::trial_options t;
    t.level = 1;
    t.player = m;
    t.content = c.root;
    t.level_timeout = 90;
    prowl::trial_result r = prowl::play_trial(t);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.won, m == nullptr) << (m ? m->name : "perfect");
  }
}

// Level 2's herd has one marker for the group, shown at its nearest living rabbit: a rabbit
// 30 m behind the start, out of view but on the minimap, is known where the marker shows it, not
// at the group's own place (the level's origin, where the cheetah starts).
TEST(PlayerModels, KnowWhatAGroupsMarkerShowsWhereItShowsIt) {
  content_copy c;
  c.keep(2, {{{0, 0, -30}}});
  c.save();
  prowl::trial_options t;
  t.level = 2;
  t.player = prowl::find_player_model("careful");
  t.content = c.root;
  t.level_timeout = 45;
  prowl::trial_result r = prowl::play_trial(t);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(r.won);
}

// The lost cub of level 3 walks at a fifth of the cheetah's pace and the den takes it in only
// when it walks in: each model fetches it and leads it home, waiting and looking back for it,
// so the try lasts at least the cub's own walk home (over 80 m from every hollow).
TEST(PlayerModels, LeadTheLostCubHomeAtItsPace) {
  prowl::trial_options t;
  t.level = 3;
  for (std::uint64_t seed : {1, 2}) {
    t.seed = seed;
    for (const prowl::player_model& m : prowl::player_models()) {
      t.player = &m;
      prowl::trial_result r = prowl::play_trial(t);
      ASSERT_TRUE(r.error.empty()) << r.error;
      EXPECT_TRUE(r.won) << m.name << " seed " << seed;
      EXPECT_GT(r.seconds, 80) << m.name << " seed " << seed;
    }
  }
}

TEST(PlayerModels, APersonStillWinsTheFirstLevelAndTheSameSeedPlaysTheSame) {
  prowl::trial_options t;
  t.level = 1;
  t.seed = 3;
  for (const prowl::player_model& m : prowl::player_models()) {
    t.player = &m;
    prowl::trial_result a = prowl::play_trial(t), b = prowl::play_trial(t);
    EXPECT_TRUE(a.won) << m.name;
    EXPECT_EQ(a.seconds, b.seconds) << m.name;
    EXPECT_GT(a.seconds, 0) << m.name;
  }
}

TEST(Balance, JsonLinesCarryTheNamedFields) {
  content_copy c;
  c.bands({{"levels", nlohmann::json::array()}});
  prowl::balance_options o;
  o.seeds = 3;
  o.first = o.last = 2;
  o.players = {prowl::find_player_model("casual")};
  o.json = true;
  o.workers = 2;
  o.content = c.root;
  std::ostringstream out, err;
  ASSERT_EQ(prowl::run_balance(o, out, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::string line;
  int rows = 0;
  while (std::getline(lines, line)) {
    auto j = nlohmann::json::parse(line);
    ++rows;
    EXPECT_EQ(j["level"], 2);
    EXPECT_EQ(j["player"], "casual");
    EXPECT_EQ(j["runs"], 3);
    EXPECT_TRUE(j["wins_first_try"].is_number_integer()) << line;
    EXPECT_LE(j["wins_first_try"].get<int>(), 3) << line;
    for (const char* f : {"median_time_s", "median_health_left", "hits_taken"})
      EXPECT_TRUE(j[f].is_number()) << f << " in " << line;
  }
  EXPECT_EQ(rows, 1) << out.str();
}

// The bands hold the level as it stands; made trivial (one rabbit by the start), the same level
// falls outside them and the report names it.
TEST(Balance, FailsAndNamesALevelMadeTrivial) {
  content_copy c;
  c.bands({{"levels",
            {{{"level", 1}, {"careful", {{"wins", {0.5, nullptr}}, {"time_s", {8, 400}}}}}}}});
  prowl::balance_options o;
  o.seeds = 4;
  o.first = o.last = 1;
  o.players = {prowl::find_player_model("careful")};
  o.content = c.root;
  std::ostringstream out, err;
  ASSERT_EQ(prowl::run_balance(o, out, err), 0) << out.str() << err.str();

  c.targets(1).erase("components");  // no spawn sets: the one rabbit stays put
  auto& group = c.targets(1)["children"];
  while (group.size() > 1) group.erase(group.size() - 1);
  group[0]["position"] = {0, 0, 0};
  group[0]["children"][0]["position"] = {0, 0, 1.5};
  c.save();
  std::ostringstream out2, err2;
  EXPECT_EQ(prowl::run_balance(o, out2, err2), 1) << out2.str();
  EXPECT_NE(err2.str().find("level 1: careful median play time"), std::string::npos) << err2.str();
}

TEST(Balance, ABandsFileThatIsWrongIsNamed) {
  struct row {
    nlohmann::json bands;
    std::string says;
  };
  const std::vector<row> rows = {
      {{{"levels", {{{"level", 1}, {"expert", {{"wins", {0, 1}}}}}}}}, "'expert' is no player"},
      {{{"levels", {{{"level", 1}, {"casual", {{"luck", {0, 1}}}}}}}}, "'luck' is no measure"},
      {{{"levels", {{{"level", 1}, {"casual", {{"wins", {0}}}}}}}}, "is not [low, high]"},
      {{{"levels", {{{"casual", {{"wins", {0, 1}}}}}}}}, "no whole 'level'"},
  };
  content_copy c;
  for (const row& r : rows) {
    c.bands(r.bands);
    prowl::balance_options o;
    o.seeds = 1;
    o.content = c.root;
    std::ostringstream out, err;
    EXPECT_EQ(prowl::run_balance(o, out, err), 2) << r.bands.dump();
    EXPECT_NE(err.str().find(r.says), std::string::npos) << err.str();
  }
  fs::remove(c.root / "balance.json");
  prowl::balance_options o;
  o.content = c.root;
  std::ostringstream out, err;
  EXPECT_EQ(prowl::run_balance(o, out, err), 2);
  EXPECT_NE(err.str().find("cannot read the bands file"), std::string::npos) << err.str();
}
