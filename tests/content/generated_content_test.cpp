// The committed scenes and prefabs are what the content generator writes: it runs into a scratch
// folder and every file it writes must match the committed one byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/file_bytes.h"
#include "host/runtime.h"
#include "services/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) { return prowl::read_file_bytes<std::string>(p).value_or(""); }

// Paths of the JSON files below `root`, relative to it.
std::set<std::string> json_files(const fs::path& root) {
  std::set<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json")
      out.insert(fs::relative(it->path(), root).generic_string());
  return out;
}

std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

TEST(GeneratedContent, CommittedJsonIsWhatTheGeneratorWrites) {
  const fs::path content = prowl::default_content_dir();
  prowl::testing::scratch_dir out;
  ASSERT_FALSE(out.path().empty());
  // No bytecode caches left beside the generator sources.
  const std::string cmd = "PYTHONDONTWRITEBYTECODE=1 python3 " +
                          shell_quoted((content / "tools" / "build_content.py").string()) +
                          " --out " + shell_quoted(out.path().string());
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  const std::set<std::string> written = json_files(out.path());
  ASSERT_TRUE(written.count("build.json")) << "the generator wrote no build list";
  for (const std::string& rel : written) {
    const fs::path committed = content / rel;
    EXPECT_TRUE(fs::exists(committed)) << rel << " is generated but not committed";
    if (fs::exists(committed)) {
      EXPECT_TRUE(slurp(committed) == slurp(out / rel))
          << "content/" << rel
          << " differs from the generator's output; run python3 content/tools/build_content.py";
    }
  }
  // A committed scene or prefab the generator no longer writes is stale.
  for (const char* folder : {"scenes", "prefabs"})
    for (const std::string& rel : json_files(content / folder)) {
      const std::string full = std::string(folder) + "/" + rel;
      EXPECT_TRUE(written.count(full)) << "content/" << full << " is committed but not generated";
    }
}
