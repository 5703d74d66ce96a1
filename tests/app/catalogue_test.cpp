// The build turns content/catalogue.json into the C++ tables at configure time
// (cmake/catalogue.cmake); a catalogue that is wrong stops that step with a line naming the kind or
// quest day and the field, before anything is compiled from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "profile/counts.h"
#include "services/scratch_dir.h"
#include "support/native_only.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The catalogue and the cmake scripts sit beside the tests folder, so the paths below start from
// its parent.
const fs::path root = fs::path(PROWL_TEST_SOURCE_DIR).parent_path();

struct probe_result {
  int status = -1;
  std::string said;  // what cmake printed, its wrapped lines joined by single spaces
};

// Writes the catalogue into `dir` and runs the probe script on it with `cmake -P`, the tables
// landing in the same folder. `status` stays -1 if the shell can't be started; otherwise it is the
// raw value from `pclose`, where an exit of 1 reads as 256, so compare it with 0 alone.
probe_result probe(const json& catalogue, const fs::path& dir) {
  const fs::path file = dir / "catalogue.json";
  // The unnamed stream closes at the end of this statement, so the whole file is on disk before
  // cmake opens it.
  std::ofstream(file) << catalogue.dump(1);
  const std::string cmd = "cmake -DJSON='" + file.string() + "' -DOUT='" + dir.string() + "' -P '" +
                          (root / "cmake" / "catalogue_probe.cmake").string() + "' 2>&1";
  probe_result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::string raw;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) raw.append(buf, n);
  r.status = pclose(p);
  // cmake breaks long messages over several lines; splitting at white space and joining with one
  // space lets a caller search for a whole sentence.
  std::istringstream words(raw);
  for (std::string w; words >> w;) r.said += (r.said.empty() ? "" : " ") + w;
  return r;
}

TEST(Catalogue, AWrongCatalogueStopsTheBuildNamingWhatIsWrong) {
  PROWL_NATIVE_ONLY("runs cmake");
  prowl::testing::scratch_dir scratch;
  std::ifstream in(root / "content" / "catalogue.json");
  const json shipped = json::parse(in);

  // The shipped file writes the tables this binary was built from.
  const probe_result good = probe(shipped, scratch.path());
  ASSERT_EQ(good.status, 0) << good.said;
  std::ifstream header(scratch / "catalogue_data.h");
  const std::string tables((std::istreambuf_iterator<char>(header)), {});
  EXPECT_NE(tables.find("levels = " + std::to_string(prowl::counts::levels) + ";"),
            std::string::npos)
      << tables;

  struct row {
    const char* what;
    std::function<void(json&)> change;
    const char* says;
  };
  // Each row spoils one thing and gives the text cmake must print for it. Quest days are named
  // from 1, so `quest_days[2]` is reported as day 3; erasing target 4 leaves four numbers for five
  // tasks.
  const row rows[] = {
      {"no level count", [](json& c) { c["counts"].erase("levels"); }, "counts.levels"},
      {"no skins", [](json& c) { c["counts"]["skins"] = 0; },
       "counts.skins must be a whole number of at least 1"},
      {"a kind without its tag", [](json& c) { c["kinds"][1].erase("tag"); },
       "kind Fox: tag must be a string"},
      {"a kind twice", [](json& c) { c["kinds"].push_back(c["kinds"][0]); },
       "kind Rabbit is listed twice"},
      {"a quote in a name", [](json& c) { c["kinds"][0]["called"] = "A \"rabbit\""; },
       "kind Rabbit: called holds a quote"},
      {"a quest day hunting no kind", [](json& c) { c["quest_days"][0]["hunts"][0] = "Wolf"; },
       "quest day 1 hunts Wolf, which is no kind"},
      {"a quest day short of a target", [](json& c) { c["quest_days"][2]["targets"].erase(4); },
       "quest day 3: targets needs one number for each of the 5 tasks"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Every row starts from the shipped catalogue, so one row's damage can't cause the next row's
    // message.
    json c = shipped;
    r.change(c);
    const probe_result p = probe(c, scratch.path());
    EXPECT_NE(p.status, 0);
    EXPECT_NE(p.said.find(r.says), std::string::npos) << p.said;
  }
}

}  // namespace
