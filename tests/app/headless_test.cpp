/*
 * Feeds short scripts to the headless runner and checks its exit status, its JSON dumps and its
 * notes. Most tests call `run_headless` in this process with string streams; the later ones start
 * the built binary through a shell or by fork and exec, where real exit statuses, file modes and
 * size limits come into play. Status 0 means the script ran, 1 that something failed, 2 that an
 * option was refused and 3 that a script line was wrong. Clicks that have no effect are noted in
 * the error stream and leave the status at 0.
 */
#include "app/headless.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/scratch_dir.h"
#include "support/file_modes.h"
#include "support/native_only.h"

namespace prowl {
namespace {

namespace fs = std::filesystem;

struct run_result {
  int status;
  std::string out, err;
};

struct HeadlessTest : ::testing::Test {
  testing::scratch_dir dir;

  // Runs a script on the small test content with a fixed seed and clock, so that two runs can be
  // compared. The profile lives in the fixture's scratch folder: calls in one test that use the
  // same name share what was saved.
  run_result run(const std::string& script, const std::string& profile_name = "profile.db") {
    headless_options opt;
    opt.run.content = fs::path(PROWL_TEST_SOURCE_DIR) / "app" / "content";
    opt.run.profile = dir / profile_name;
    opt.run.seed = 9;
    opt.run.clock_ticks = 638000000000000000ULL;
    std::istringstream in(script);
    std::ostringstream out, err;
    int status = run_headless(opt, in, out, err);
    return {status, out.str(), err.str()};
  }
};

TEST_F(HeadlessTest, ScriptDrivesTheSceneAndTheDumpShowsIt) {
  auto r =
      run("frames 2\n"
          "click /Canvas/Open\n"
          "click /Canvas/Locked\n"
          "type /Canvas/Name Cheetah\n"
          "call /Canvas/Beep AudioSource Play\n"
          "activate /Canvas/Title 0\n"
          "move /Zone 1 2 3\n"
          "wait 0.5\n"
          "dump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("click /Canvas/Locked: the button is inactive or disabled"),
            std::string::npos);
  auto d = nlohmann::json::parse(r.out);
  // The 2 frames asked for plus 30 for the half second of waiting, at the default frame time of
  // 1/60 s. The other commands advance no frame.
  EXPECT_EQ(d["frame"], 32);
  EXPECT_EQ(d["scene"]["name"], "Start");
  EXPECT_EQ(d["objects"]["/Canvas/Panel"]["active"], true);
  EXPECT_EQ(d["objects"]["/Canvas/Panel"]["text"], "panel");
  EXPECT_EQ(d["objects"]["/Canvas/Name"]["input"], "Chee") << "cut to the field's limit";
  EXPECT_EQ(d["objects"]["/Canvas/Title"]["active_self"], false);
  EXPECT_EQ(d["objects"]["/Canvas/Bar"]["fill"], 0.5);
  EXPECT_EQ(d["objects"]["/Zone"]["position"], nlohmann::json({1.0, 2.0, 3.0}));
  // The whole list is compared, so a sound made by any other command in the script would fail
  // here.
  EXPECT_EQ(d["sounds"], nlohmann::json::parse(R"([{"path":"/Canvas/Beep","event":"play"}])"));
}

TEST_F(HeadlessTest, ClicksLandOnWhatIsDrawnOnTop) {
  // The lock image over the level button takes the press; a label over a button does not.
  auto r = run(
      "click /Canvas/Level2\ndump\nactivate /Canvas/Level2/Lock 0\nclick /Canvas/Level2\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("click /Canvas/Level2: covered by /Canvas/Level2/Lock; nothing happens"),
            std::string::npos)
      << r.err;
  // Adding 2 steps over the closing brace and the newline, so the first piece ends after the
  // newline and the second starts at its own opening brace.
  const std::size_t split = r.out.find("}\n{") + 2;  // two dumps, one after the other
  // The covered click left the panel closed; once the lock is switched off, the same click opens
  // it in the second dump.
  EXPECT_EQ(nlohmann::json::parse(r.out.substr(0, split))["objects"]["/Canvas/Panel"]["active"],
            false);
  EXPECT_EQ(nlohmann::json::parse(r.out.substr(split))["objects"]["/Canvas/Panel"]["active"], true);
}

TEST_F(HeadlessTest, AShownBannerTakesTheClicksOnItsStrip) {
  auto r =
      run("click /Canvas/TopBtn\ndump\nactivate /Canvas/Panel 0\nads banner on\n"
          "click /Canvas/TopBtn\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // An exact match, which also shows that the first click, made before the banner appeared, gave
  // no note.
  EXPECT_EQ(r.err, "click /Canvas/TopBtn: covered by the banner; nothing happens\n");
  // Pressed before the banner showed; not once it covered the button.
  const std::size_t split = r.out.find("}\n{") + 2;
  EXPECT_EQ(nlohmann::json::parse(r.out.substr(0, split))["objects"]["/Canvas/Panel"]["active"],
            true);
  // The script closes the panel between the two clicks, so finding it closed here proves the
  // second click did not reach the button.
  EXPECT_EQ(nlohmann::json::parse(r.out.substr(split))["objects"]["/Canvas/Panel"]["active"],
            false);
}

// A press on the banner opens what it advertises; the headless runner opens nothing and says so.
TEST_F(HeadlessTest, APressOnTheBannerSaysNothingCouldBeOpened) {
  auto r = run("ads banner press\nads banner on\nads banner press\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Both presses are noted: the first came before a banner was showing, the second had one but no
  // browser to open.
  EXPECT_EQ(r.err,
            "ads banner press: no banner shows; nothing happens\n"
            "ads banner press: No browser could be opened here\n");
  EXPECT_NE(r.out.find("market://search"), std::string::npos) << "the link it tried";
}

TEST_F(HeadlessTest, SameSeedClockAndScriptGiveTheSameDump) {
  const std::string script = "frames 3\nclick /Canvas/Open\nclock +3600\nwait 1\ndump\n";
  auto a = run(script, "a.db");
  // Two profile files, so the second run doesn't start from what the first one saved.
  auto b = run(script, "b.db");
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
}

TEST_F(HeadlessTest, BadScriptLinesStopTheRunNamingTheLine) {
  struct row {
    std::string script;
    std::string message;
  };
  const std::vector<row> rows = {
      {"frames 1\nfly away\n", "script:2: unknown command 'fly'"},
      {"\n# comment\nclick /Canvas/Nothing\n", "script:3: no object at '/Canvas/Nothing'"},
      {"frames many\n", "script:1: frame count 'many' is not a number"},
      {"call /Canvas/Beep AudioSource Sing\n", "script:1: AudioSource has no operation 'Sing'"},
      {"activate /Canvas 2\n", "script:1: activate takes 0 or 1, not '2'"},
      {"ads rewarded maybe\n", "script:1: usage: ads"},
      // Counts and times past the bounds stop at once, not after hours (or never).
      {"frames 9223372036854775808\n", "script:1: frame count '9223372036854775808' is more than"},
      {"frames 1e9\n", "script:1: frame count '1e9' is more than 10000000 in one command"},
      {"wait 1e300\n", "script:1: wait '1e300' takes more than 10000000 frames of 0.0166667 s"},
  };
  for (const auto& r : rows) {
    auto res = run(r.script);
    EXPECT_EQ(res.status, 3) << r.script;
    EXPECT_EQ(res.err.rfind(r.message, 0), 0U) << r.script << " gave: " << res.err;
  }
}

TEST_F(HeadlessTest, FrameTimesOutsideTheBoundsAreRefusedBeforeAnyFrame) {
  // Too small, zero, too long, and not a number. NaN is worth its own case because every ordering
  // comparison with it is false, so a test such as "below the least or above the most" would let
  // it through.
  for (double t : {1e-300, 0.0, 5.0, std::nan("")}) {
    headless_options opt;
    opt.run.content = fs::path(PROWL_TEST_SOURCE_DIR) / "app" / "content";
    // SQLite's name for a database held in memory, so these runs leave no file.
    opt.run.profile = ":memory:";
    opt.frame_time = t;
    std::istringstream in("wait 1\n");
    std::ostringstream out, err;
    EXPECT_EQ(run_headless(opt, in, out, err), 2) << t;
    EXPECT_NE(err.str().find("--frame-time"), std::string::npos) << err.str();
  }
}

TEST_F(HeadlessTest, UnknownStartSceneIsRefusedBeforeAnyFrame) {
  headless_options opt;
  opt.run.content = fs::path(PROWL_TEST_SOURCE_DIR) / "app" / "content";
  opt.run.profile = dir / "profile.db";
  opt.scene = "Nowhere";
  std::istringstream in("frames 1\n");
  std::ostringstream out, err;
  // An unknown scene gives status 1, where a frame time out of bounds gives 2.
  EXPECT_EQ(run_headless(opt, in, out, err), 1);
  EXPECT_NE(err.str().find("no scene 'Nowhere'"), std::string::npos);
}

TEST(ProwlBinary, VersionAndProfileCommandsAreWired) {
  PROWL_NATIVE_ONLY("runs the prowl binary");
  testing::scratch_dir dir;
  // Runs the binary through the shell and returns its exit status with both output streams in one
  // string. Arguments are pasted in unquoted, so the shell splits them at spaces.
  auto sh = [&](const std::string& args) {
    std::string cmd = std::string(PROWL_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    int status = p ? pclose(p) : -1;
    return std::make_pair(WEXITSTATUS(status), out);
  };
  auto prof = " --profile " + (dir / "p.db").string();
  EXPECT_EQ(sh("--version").second.rfind("prowl ", 0), 0U);
  EXPECT_EQ(sh("profile set Cash 250" + prof).first, 0);
  EXPECT_EQ(sh("profile get Cash" + prof).second, "250\n");
  auto bad = sh("profile set Cash lots" + prof);
  EXPECT_EQ(bad.first, 2);
  EXPECT_NE(bad.second.find("Cash"), std::string::npos);
  EXPECT_NE(bad.second.find("int"), std::string::npos);
  // The refused value left the stored 250 alone.
  EXPECT_EQ(sh("profile get Cash" + prof).second, "250\n");

  // A folder named as the script or as the profile is refused, and nothing runs.
  auto folder_script = sh("run --headless --script " + dir.path().string());
  EXPECT_EQ(folder_script.first, 2);
  EXPECT_NE(folder_script.second.find("is a folder"), std::string::npos) << folder_script.second;
  std::ofstream(dir / "frames.txt") << "frames 30\n";
  auto folder_profile = sh("run --headless --script " + (dir / "frames.txt").string() +
                           " --profile " + dir.path().string());
  EXPECT_EQ(folder_profile.first, 2);
  EXPECT_NE(folder_profile.second.find("not a profile file"), std::string::npos);

  // A disk that takes no more bytes (the file size limit stands in): the player reads why on
  // stderr and the run exits 1 instead of 0.
  auto full = sh("run --headless --script " + (dir / "frames.txt").string() + " --profile " +
                 (dir / "full" / "p.db").string());
  // This run has no limit and must succeed, so the limited run below finds a profile already there
  // to read.
  ASSERT_EQ(full.first, 0) << full.second;
  // `ulimit -f 0` lets no file grow. Going over that limit normally kills the process with
  // SIGXFSZ; the empty trap ignores the signal, and an ignored signal stays ignored across `exec`,
  // so the write fails with an error the program can report. `exec` also makes the status seen
  // here that of prowl itself. Output through the pipe isn't bound by the limit.
  const std::string limited = "bash -c \"trap '' XFSZ; ulimit -f 0; exec " +
                              std::string(PROWL_BINARY) + " run --headless --script " +
                              (dir / "frames.txt").string() + " --profile " +
                              (dir / "full" / "p.db").string() + " --clock 638000000000000000\"";
  FILE* p = popen((limited + " 2>&1").c_str(), "r");
  std::string told;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) told += buf;
  const int status = p ? pclose(p) : -1;
  EXPECT_EQ(WEXITSTATUS(status), 1) << told;
  // The profile is read all the same (a full disk keeps what is on it), and the line says so.
  EXPECT_NE(told.find("progress is not being saved"), std::string::npos) << told;
  EXPECT_NE(told.find("could not be saved"), std::string::npos) << told;
}

// Runs the prowl binary held to file modes (as the player's own account would be), output and
// errors together.
std::pair<int, std::string> run_held_to_file_modes(const std::vector<std::string>& args) {
  // The child writes into `out[1]` and the parent reads from `out[0]`.
  int out[2];
  if (pipe(out) != 0) return {-1, "no pipe"};
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    // Both output streams go into the pipe before the restriction is taken on. Exit code 120 marks
    // a failed preparation and 121 below a failed `execv`; neither is a status these tests expect
    // from prowl.
    if (dup2(out[1], 1) < 0 || dup2(out[1], 2) < 0 || !testing::obey_file_modes()) _exit(120);
    std::vector<char*> argv{const_cast<char*>(PROWL_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // `execv` finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    execv(PROWL_BINARY, argv.data());
    _exit(121);
  }
  // The parent has to close its own copy of the write end, or the read loop would never see the
  // end of the output and would hang.
  close(out[1]);
  std::string told;
  char buf[512];
  // The pipe is emptied before waiting: a child with more output than the pipe holds would block
  // in its write and never exit.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) told.append(buf, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit status and is reported as -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, told};
}

// A profile the player may not write, as a file or as its folder: the run says so and exits 1;
// once writing works the same run saves and exits 0.
TEST(ProwlBinary, ReadOnlyProfileIsToldAndTheRunExitsOne) {
  PROWL_NATIVE_ONLY("runs the prowl binary in a child held to file modes");
  testing::scratch_dir dir;
  const fs::path profile = dir / "data" / "p.db";
  std::ofstream(dir / "frames.txt") << "frames 30\n";
  const std::vector<std::string> run = {
      "run",       "--headless",     "--script", (dir / "frames.txt").string(),
      "--profile", profile.string(), "--clock",  "638000000000000000"};
  // The file itself is locked on the first pass and its folder on the second.
  for (const fs::path& locked : {profile, profile.parent_path()}) {
    SCOPED_TRACE(locked.string());
    // On the first pass this creates the profile, so there is a file to lock; on the second it
    // checks that the modes were properly restored.
    ASSERT_EQ(run_held_to_file_modes(run).first, 0);
    // Mode 0500 takes away writing only. On the folder, the execute bit that remains still lets
    // the profile be found and opened.
    ASSERT_EQ(chmod(locked.c_str(), 0500), 0);
    const auto [status, told] = run_held_to_file_modes(run);
    EXPECT_EQ(status, 1) << told;
    EXPECT_NE(told.find("progress is not being saved"), std::string::npos) << told;
    EXPECT_NE(told.find("could not be saved"), std::string::npos) << told;
    // Writable again before the repeat, which has to save without any warning.
    ASSERT_EQ(chmod(locked.c_str(), 0700), 0);
    const auto again = run_held_to_file_modes(run);
    EXPECT_EQ(again.first, 0) << again.second;
    EXPECT_EQ(again.second.find("not being saved"), std::string::npos) << again.second;
  }
}

}  // namespace
}  // namespace prowl
