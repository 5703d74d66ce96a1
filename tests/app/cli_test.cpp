// The command line as a contributor meets it: one table of exit statuses, a first line that says
// what was wrong (the nearest command to a mistyped one), script errors at FILE:LINE, help that
// says no command plays and lists the keys, and commands that read the profile or run a test
// leaving the player's own profile and analytics alone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/cli_status.h"
#include "services/scratch_dir.h"
#include "support/native_only.h"

namespace prowl::testing {
namespace {

namespace fs = std::filesystem;

struct shell_result {
  int status = -1;
  std::string out;
  std::string first_line() const { return out.substr(0, out.find('\n')); }
};

shell_result prowl_cmd(const std::string& env_and_args) {
  // The player's data folder is a scratch one, so nothing here can touch a real profile.
  std::string cmd = "cd / && env " + env_and_args + " 2>&1";
  shell_result r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) r.out += buf;
  int status = p ? pclose(p) : -1;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    PROWL_NATIVE_ONLY("runs the prowl binary");
    fs::create_directories(dir / "data");
    std::ofstream(dir / "bad.txt") << "frames 1\nclik /Canvas/Open\n";
    std::ofstream(dir / "ok.txt") << "frames 3\n";
  }
  shell_result run(const std::string& args) {
    return prowl_cmd("XDG_DATA_HOME=" + (dir / "data").string() + " HOME=" + dir.path().string() +
                     " " + PROWL_BINARY + " " + args);
  }
  scratch_dir dir;
};

TEST_F(CommandLine, EveryOutcomeFollowsTheOneTableWithAFirstLineThatSaysWhy) {
  std::string p = (dir / "p.db").string(), bad = (dir / "bad.txt").string();
  struct row {
    std::string args;
    int status;
    std::string first_line_has;
  };
  const row rows[] = {
      {"--version", 0, "prowl "},
      {"--help", 0, "Prowl: a cheetah in the wild."},
      {"profile --help", 0, "Look at or change the saved profile"},
      {"rn", 2, "prowl: unknown command 'rn'; did you mean 'run'?"},
      {"autoplya", 2, "did you mean 'autoplay'?"},
      {"chek", 2, "did you mean 'check'?"},
      {"profile shw", 2, "unknown command 'profile shw'; did you mean 'profile show'?"},
      {"xyzzy", 2, "prowl: unknown command 'xyzzy' (prowl --help lists the commands)"},
      {"--frobnicate", 2, "prowl: "},
      {"run --headless", 2, "--script"},
      {"run --headless --script " + bad + " --frame-time -1", 2, "--frame-time"},
      {"profile", 2, "prowl: "},
      {"profile get NoSuchKey --profile " + p, 2, "unknown key 'NoSuchKey'"},
      {"profile set Cash lots --profile " + p, 2, "Cash takes an int"},
      {"profile set Name '' --profile " + p, 2, "Name takes 1 to 16 characters"},
      {"profile set Name Seventeen_Letters --profile " + p, 2, "Name takes 1 to 16 characters"},
      {"run --headless --script " + bad, 3, bad + ":2: unknown command 'clik'"},
      {"run --headless --script " + (dir / "none.txt").string(), 1, "cannot read the script"},
  };
  for (const row& r : rows) {
    shell_result res = run(r.args);
    EXPECT_EQ(res.status, r.status) << r.args << "\n" << res.out;
    EXPECT_NE(res.first_line().find(r.first_line_has), std::string::npos)
        << r.args << " gave: " << res.first_line();
    EXPECT_EQ(res.out.find("106"), std::string::npos) << r.args;
  }
  // A name of 16 letters, some of them not ASCII, is a name the dialog takes too.
  EXPECT_EQ(run("profile set Name Sahé_Swiftpaw_16 --profile " + p).status, 0);
  EXPECT_EQ(run("profile get Name --profile " + p).out, "Sahé_Swiftpaw_16\n");
}

// Values that mean nothing are refused by name, a failed write is no success, and what a user
// typed comes back short and escaped.
TEST_F(CommandLine, MeaninglessValuesAreRefusedAndFailedWritesFail) {
  const std::string ok = (dir / "ok.txt").string();
  auto script = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  const std::string wait = script("wait.txt", "wait -1\n");
  const std::string clock = script("clock.txt", "clock 5\n");
  const std::string dump = script("dump.txt", "dump\n");
  struct row {
    std::string args;
    int status;
    std::string first_line_has;
  };
  const row rows[] = {
      {"run --headless --script " + ok + " --frame-time nan", 2, "--frame-time"},
      {"run --headless --script " + ok + " --frame-time inf", 2, "--frame-time"},
      {"run --headless --script " + ok + " --clock -1", 2, "--clock"},
      {"run --headless --script " + wait, 3, "wait.txt:1: wait '-1' is below 0"},
      {"run --headless --script " + clock, 3, "clock takes a change such as +60"},
      {"run --headless --script " + dump + " --dump /dev/full", 3, "could not write the dump"},
      {"run --headless --script " + ok + " --profile ''", 2, "needs a file name"},
      {"profile show --profile ''", 2, "needs a file name"},
      {"profile get Cash --profile ''", 2, "needs a file name"},
      {"profile set Cash 1 --profile ''", 2, "needs a file name"},
      {"autoplay --levels 1-1 --profile ''", 2, "needs a file name"},
  };
  for (const row& r : rows) {
    shell_result res = run(r.args);
    EXPECT_EQ(res.status, r.status) << r.args << "\n" << res.out;
    EXPECT_NE(res.first_line().find(r.first_line_has), std::string::npos)
        << r.args << " gave: " << res.first_line();
  }
  EXPECT_TRUE(fs::is_empty(dir / "data")) << "an empty --profile wrote a profile somewhere";
  EXPECT_EQ(run("run --headless --script " + dump + " >/dev/full").status, 1)
      << "a dump to a full standard output";

  // A huge token with control bytes, in a script and on the command line.
  const std::string huge = std::string(10 << 20, 'x') + "\x01\x1b[2J";
  const std::string flood = script("flood.txt", "frames " + huge + "\n");
  for (const std::string& args :
       {"run --headless --script " + flood,
        "profile get " + std::string(100000, 'k') + "\"$(printf '\\007')\"",
        "rn" + std::string(100000, 'r') + "\"$(printf '\\033')\""}) {
    shell_result res = run(args);
    EXPECT_NE(res.status, 0);
    EXPECT_LT(res.out.size(), 400U) << res.out.substr(0, 400);
    EXPECT_EQ(res.out.find_first_of("\x01\x07\x1b"), std::string::npos) << res.out.substr(0, 400);
    EXPECT_NE(res.out.find("bytes)"), std::string::npos) << res.out.substr(0, 400);
  }
}

TEST_F(CommandLine, HelpSaysNoCommandPlaysAndNamesTheKeysStatusesAndContent) {
  shell_result help = run("--help");
  ASSERT_EQ(help.status, 0);
  for (const char* part :
       {"With no command, prowl plays the game in a window", "F11", "Esc", "0  done", "1  failed",
        "2  bad usage", "3  script error", "PROWL_CONTENT"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

TEST_F(CommandLine, ReadingTheProfileAndTestRunsLeaveThePlayersFilesAlone) {
  std::string p = (dir / "p.db").string();
  EXPECT_EQ(run("profile show --profile " + p).status, 0);
  EXPECT_EQ(run("profile get Cash --profile " + p).out, "0\n");
  EXPECT_EQ(run("profile show").status, 0);
  EXPECT_FALSE(fs::exists(p)) << "show and get created the profile";
  // A headless run without --profile plays on a profile in memory, as autoplay does.
  shell_result r = run("run --headless --script " + (dir / "ok.txt").string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::is_empty(dir / "data")) << "something was written into the data folder";
}

TEST(NearestName, OnlyCloseNamesAreSuggested) {
  const std::vector<std::string> names = {"profile", "check", "autoplay", "run"};
  struct row {
    const char* typed;
    const char* want;
  };
  for (auto [typed, want] :
       {row{"rn", "run"}, row{"urn", "run"}, row{"chekc", "check"}, row{"auto", "autoplay"},
        row{"prof", "profile"}, row{"x", ""}, row{"play", ""}, row{"", ""}})
    EXPECT_EQ(nearest_name(typed, names), want) << typed;
}

}  // namespace
}  // namespace prowl::testing
