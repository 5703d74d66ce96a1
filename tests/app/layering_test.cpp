// Folders include one way: a file under src/ includes its own folder and folders on lower floors
// only (ARCHITECTURE.md draws the floors), so a change low in the tree never needs one above it,
// and a headless command never pulls in the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder's floor. Folders on one floor stay apart: the commands in app/ are linked without
// the front-end core, and the game's menus and level controller do not know each other.
const std::map<std::string, int>& floors() {
  static const std::map<std::string, int> f = {
      {"platform", 0}, {"engine", 1}, {"profile", 2},  {"services", 3}, {"gameplay", 4},
      {"menu", 4},     {"world", 5},  {"shop", 6},     {"quests", 6},   {"host", 7},
      {"screen", 8},   {"app", 9},    {"frontend", 9}, {"window", 10},  {"web", 10},
  };
  return f;
}

// Files that reach less far than their folder. The painter works out the interface's looks from
// the fields of the engine's interface components alone, which the content sets and the game
// writes: it includes no game header, so a game type never decides a look.
const std::map<std::string, std::vector<std::string>>& narrower() {
  static const std::vector<std::string> painter = {"platform", "engine", "screen", "frontend"};
  static const std::map<std::string, std::vector<std::string>> n = {
      {"frontend/ui_paint", painter},
      {"frontend/ui_painter", painter},
      {"frontend/ui_style", painter},
  };
  return n;
}

// Every include of a folder that the including file's folder may not use, as
// "FILE:LINE includes TARGET", and every folder that has no floor.
std::vector<std::string> wrong_way_includes(const fs::path& src) {
  std::vector<std::string> faults;
  for (const auto& folder : fs::directory_iterator(src)) {
    if (!folder.is_directory()) continue;
    const std::string from = folder.path().filename().string();
    auto own = floors().find(from);
    if (own == floors().end()) {
      faults.push_back(from + "/ has no floor: give it one here and in ARCHITECTURE.md");
      continue;
    }
    for (const auto& file : fs::recursive_directory_iterator(folder.path())) {
      if (!file.is_regular_file()) continue;
      fs::path stem = fs::relative(file.path(), src);
      stem.replace_extension();
      auto reach = narrower().find(stem.generic_string());
      std::ifstream in(file.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        const std::string head = "#include \"";
        if (line.rfind(head, 0) != 0) continue;
        const std::string target =
            line.substr(head.size(), line.find('"', head.size()) - head.size());
        const auto slash = target.find('/');
        if (slash == std::string::npos) continue;  // a header beside the file
        const std::string to = target.substr(0, slash);
        auto theirs = floors().find(to);
        const bool within =
            reach == narrower().end() ||
            std::find(reach->second.begin(), reach->second.end(), to) != reach->second.end();
        if (to == from && within) continue;
        if (theirs != floors().end() && theirs->second < own->second && within) continue;
        faults.push_back(fs::relative(file.path(), src).string() + ":" + std::to_string(n) +
                         " includes " + target);
      }
    }
  }
  return faults;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "\n  " + l;
  return s;
}

// Includes that still run the wrong way, each to be turned around (ARCHITECTURE.md says how);
// the list only shrinks: a new one fails, and so does one that has gone but is still listed.
// None are left.
const std::vector<std::string> still_to_turn = {};

TEST(Layering, EveryIncludeUnderSrcRunsDownward) {
  const fs::path src = fs::path(PROWL_TEST_SOURCE_DIR).parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(src / "engine")) << src;
  auto faults = wrong_way_includes(src);
  std::sort(faults.begin(), faults.end());
  std::vector<std::string> added, gone;
  std::set_difference(faults.begin(), faults.end(), still_to_turn.begin(), still_to_turn.end(),
                      std::back_inserter(added));
  std::set_difference(still_to_turn.begin(), still_to_turn.end(), faults.begin(), faults.end(),
                      std::back_inserter(gone));
  EXPECT_TRUE(added.empty()) << "includes that run the wrong way:" << joined(added);
  EXPECT_TRUE(gone.empty()) << "turned around, so off the list:" << joined(gone);
}

// The reader itself, on a small tree: an include up a floor, one sideways on the same floor, a
// folder without a floor and a game header in the painter are named; includes down, within a
// folder and of system headers are not.
TEST(Layering, NamesUpwardSidewaysAndUnplacedFolders) {
  const fs::path root = fs::temp_directory_path() / ("layering-" + std::to_string(::getpid()));
  fs::remove_all(root);
  auto put = [&](const std::string& file, const std::string& text) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  };
  put("engine/a.h", "#include <vector>\n#include \"engine/b.h\"\n#include \"platform/log.h\"\n");
  put("engine/b.cpp", "// fine\n#include \"world/enemy.h\"\n");
  put("menu/m.cpp", "#include \"gameplay/g.h\"\n");
  put("app/c.cpp", "#include \"frontend/f.h\"\n#include \"host/runtime.h\"\n");
  put("extra/x.cpp", "#include \"engine/a.h\"\n");
  put("frontend/ui_paint.cpp",
      "#include \"frontend/ui_style.h\"\n#include \"engine/ui.h\"\n#include \"profile/keys.h\"\n");
  put("frontend/world_art.cpp", "#include \"profile/keys.h\"\n");
  auto faults = wrong_way_includes(root);
  std::sort(faults.begin(), faults.end());
  EXPECT_EQ(faults, (std::vector<std::string>{"app/c.cpp:1 includes frontend/f.h",
                                              "engine/b.cpp:2 includes world/enemy.h",
                                              "extra/ has no floor: give it one here and in "
                                              "ARCHITECTURE.md",
                                              "frontend/ui_paint.cpp:3 includes profile/keys.h",
                                              "menu/m.cpp:1 includes gameplay/g.h"}));
  fs::remove_all(root);
}

}  // namespace
