/*
 * Runs the profile commands against a database in a scratch folder and checks the exit status, the
 * output and the error text together. Status 0 means done, 2 a refused key, value or path, and 1 a
 * profile that can't be reached. Each call to the fixture's `run` is a command of its own, so a
 * value set by one call reaches the next through the file. Other tests go in by the command-line
 * parser, or write to the store directly to plant values that `set` would refuse.
 */
#include "app/cli_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <limits>
#include <sstream>

#include "platform/log.h"
#include "profile/counts.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "services/scratch_dir.h"
#include "services/sqlite_store.h"
#include "support/file_modes.h"
#include "support/native_only.h"

namespace prowl {
namespace {

struct result {
  int status;
  std::string out;
  std::string err;
};

class ProfileCli : public ::testing::Test {
 protected:
  // Runs one command in this process on the fixture's profile, with its two streams captured apart
  // so a test can require one of them to be empty.
  result run(profile_action action, std::string key = {}, std::string value = {}) {
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        run_profile_command({action, path.string(), std::move(key), std::move(value)}, out, err);
    return {status, out.str(), err.str()};
  }
  // Runs `show` afresh and picks out one key's line. The tab is part of the match, so
  // "LastChestOpen" does not find the line of "LastChestOpen1". A key that isn't listed gives
  // "(missing)", which then appears in the failed comparison.
  std::string shown_line(const std::string& key) {
    std::istringstream lines(run(profile_action::show).out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(key + "\t", 0) == 0) return line;
    }
    return "(missing)";
  }

  testing::scratch_dir dir;
  // Must stay below `dir`, which it is built from. The fixture never makes the folder `p`, so the
  // first `set` has to work without it.
  std::filesystem::path path = dir / "p" / "profile.db";
};

TEST_F(ProfileCli, ShowListsEveryKeyWithItsDefault) {
  const result r = run(profile_action::show);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::istringstream lines(r.out);
  size_t n = 0;
  for (std::string line; std::getline(lines, line); ++n) {
    // Stops the test before a surplus line would index past the end of the key table.
    ASSERT_LT(n, all_keys().size());
    const key_info& k = all_keys()[n];
    // Searching backwards from position 0 can match only at the start of the line, so this tests a
    // prefix: key, type, then a tab.
    EXPECT_EQ(line.rfind(k.text + "\t" + std::string(k.type) + "\t", 0), 0U) << line;
    EXPECT_TRUE(line.ends_with("\t(default)")) << line;
  }
  // The loop alone would pass on a listing that ends early; the count catches that.
  EXPECT_EQ(n, all_keys().size());
  EXPECT_EQ(shown_line("HealthGameplay"), "HealthGameplay\tfloat\t100\t(default)");
  EXPECT_EQ(shown_line("Name"), "Name\tstring\tabc\t(default)");
  EXPECT_EQ(shown_line("LastChestOpen1"), "LastChestOpen1\tstring\t0\t(default)");
}

TEST_F(ProfileCli, SetStoresByTypeAndGetReadsBack) {
  // These two strings are named because the table below keeps only their `c_str()` pointers, which
  // must stay valid until the loop is over.
  const std::string last = std::to_string(counts::levels);
  const std::string done = std::to_string(counts::levels + 1);
  // Key, text given to `set`, text `get` must print. The last two differ where the stored form is
  // normalised: "0042" comes back as 42. 2147483647 is the largest 32-bit int, so it must be taken
  // whole.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Cash", "250", "250"},
      {"Diamond", "2147483647", "2147483647"},
      {"CurrentLevel", last.c_str(), last.c_str()},
      // What the game itself stores once the last level is done.
      {"CurrentLevel", done.c_str(), done.c_str()},
      {"Experience", "12.5", "12.5"},
      {"HealthGameplay", "120", "120"},
      {"Name", "Rani the Swift", "Rani the Swift"},
      {"LastChestOpen", "638843040000000000", "638843040000000000"},
      {"LastChestOpen1", "0042", "42"},
      {"Task3Collected", "1", "1"},
  };
  for (const auto& [key, value, shown] : cases) {
    const result set = run(profile_action::set, key, value);
    ASSERT_EQ(set.status, 0) << key << ": " << set.err;
    const result get = run(profile_action::get, key);
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, std::string(shown) + "\n") << key;
  }
  // A key that has been stored loses the "(default)" column, even though the others in the listing
  // keep it.
  EXPECT_EQ(shown_line("Cash"), "Cash\tint\t250");
  EXPECT_EQ(shown_line("Experience"), "Experience\tfloat\t12.5");
  EXPECT_EQ(shown_line("PlayerLevel"), "PlayerLevel\tint\t1\t(default)");
  EXPECT_EQ(run(profile_action::get, "TotalExperience").out, "1000\n");
}

TEST_F(ProfileCli, UnknownKeyOrBadValueIsStatusTwoAndChangesNothing) {
  ASSERT_EQ(run(profile_action::set, "Cash", "7").status, 0);
  // 102400 bytes, far past the name limit, to show that the error line does not repeat a refused
  // value in full.
  const std::string big_name(100 * 1024, 'n');
  const std::string before = run(profile_action::show).out;
  // CurrentLevel holds 1 to one past the last level (the campaign done).
  const std::string past_done = std::to_string(counts::levels + 2);
  // The level after the last is accepted, so the first refused one is two past it, as in
  // `past_done`.
  const std::string level_range = "from 1 to " + std::to_string(counts::levels + 1);

  // The last column is text the error line must contain. Several values sit just past a limit:
  // 2147483648 is one more than an int holds, 18446744073709551616 is 2 to the 64th, and 1e39 is
  // beyond the largest float, about 3.4e38. The bytes ed a0 80 would encode U+D800, a surrogate,
  // which UTF-8 does not allow. "cash" checks that keys are matched with their case.
  const std::tuple<profile_action, const char*, const char*, const char*> cases[] = {
      {profile_action::get, "Nope", "", "unknown key"},
      {profile_action::get, "cash", "", "unknown key"},
      {profile_action::set, "Bus1Status", "1", "unknown key"},
      {profile_action::set, "Cash", "abc", "int"},
      {profile_action::set, "Cash", "2147483648", "int"},
      {profile_action::set, "Cash", "1.5", "int"},
      {profile_action::set, "Cash", "", "int"},
      {profile_action::set, "Cash", "7 ", "int"},
      {profile_action::set, "Experience", "nan", "float"},
      {profile_action::set, "Experience", "inf", "float"},
      {profile_action::set, "Experience", "1e39", "float"},
      {profile_action::set, "Experience", "twelve", "float"},
      {profile_action::set, "LastChestOpen", "-1", "decimal digits"},
      {profile_action::set, "LastChestOpen1", "soon", "decimal digits"},
      {profile_action::set, "LastChestOpen1", "18446744073709551616", "decimal digits"},
      // Values of the right type outside the key's range.
      {profile_action::set, "CurrentLevel", "0", level_range.c_str()},
      {profile_action::set, "CurrentLevel", past_done.c_str(), level_range.c_str()},
      {profile_action::set, "CurrentLevel", "-5", level_range.c_str()},
      {profile_action::set, "CurrentLevel", "999", level_range.c_str()},
      {profile_action::set, "Cash", "-1", "from 0"},
      {profile_action::set, "Distance2", "1e30", "is above"},
      {profile_action::set, "Name", "two\nlines", "control byte"},
      {profile_action::set, "Name", "bad \xff\xfe bytes", "UTF-8"},
      {profile_action::set, "Name", "\xed\xa0\x80 lone surrogate", "UTF-8"},
      {profile_action::set, "Name", big_name.c_str(), "longer than 64 bytes"},
  };
  for (const auto& [action, key, value, expected_type] : cases) {
    const result r = run(action, key, value);
    EXPECT_EQ(r.status, 2) << key << " " << value;
    EXPECT_EQ(r.out, "");
    // One newline in all, even for the name "two\nlines": the refused value may not break the
    // message into two lines.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_LT(r.err.size(), 300U) << "the refused value is cut in the line";
    EXPECT_NE(r.err.find(key), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(expected_type), std::string::npos) << r.err;
  }
  // The listing was taken after Cash became 7, so a refused `set` that wrote something would show
  // up here.
  EXPECT_EQ(run(profile_action::show).out, before);
}

TEST_F(ProfileCli, ParsedCommandLineRunsTheCommand) {
  PROWL_NATIVE_ONLY("reads back its standard error");
  // Parses a command line as the program would and returns the exit status with what went to
  // standard output. `status` is set only in the catch block, so even a successful command is
  // expected to leave `parse` as a `CLI::ParseError`, one whose exit code is 0. A plain return
  // would give -1 and fail the tests below.
  auto parse = [](std::vector<std::string> args) {
    CLI::App app{"prowl"};
    std::string profile_path;
    add_profile_commands(app, profile_path);
    std::vector<const char*> argv{"prowl"};
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream captured;
    // Standard output is lent to `captured` for the length of the parse. It has to be handed back
    // before this lambda returns, or `std::cout` would go on writing to a destroyed buffer.
    auto* old = std::cout.rdbuf(captured.rdbuf());
    int status = -1;
    try {
      app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
      status = app.exit(e);
    }
    std::cout.rdbuf(old);
    return std::pair(status, captured.str());
  };
  // The option is given before the key here and after it in the next call; both orders must parse.
  EXPECT_EQ(parse({"profile", "set", "--profile", path.string(), "Diamond", "9"}).first, 0);
  EXPECT_EQ(parse({"profile", "get", "Diamond", "--profile", path.string()}),
            std::pair(0, std::string("9\n")));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(parse({"profile", "set", "--profile", path.string(), "Diamond", "x"}).first, 2);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Diamond"), std::string::npos);
  // Still 9: the refused "x" left the earlier value in place.
  EXPECT_EQ(run(profile_action::get, "Diamond").out, "9\n");
}

}  // namespace
}  // namespace prowl

namespace prowl {
namespace {

// Values written by hand into the file (another tool, an older game) never stop a dump: get
// prints what is stored, show adds how the game reads it.
TEST_F(ProfileCli, HandWrittenValuesAreShownOnOneLineAndReadInRange) {
  {
    // This block closes the store before the commands below open the same file.
    memory_log log;
    auto store = sqlite_store::open(path, log);
    store->set_string("Name", "line\none \xff\xfe end");
    store->set_float("Experience", std::numeric_limits<float>::quiet_NaN());
    store->set_float("Distance2", -std::numeric_limits<float>::infinity());
    store->set_string("LastChestOpen", "-9223372036854775808");
    // The listing is separated by tabs, so a raw tab in a key would look like a new column; it
    // must come out as \x09.
    store->set_string("Stray\tkey", "\x01");
    store->set_int("CurrentLevel", 999);
    ASSERT_TRUE(store->commit());
  }
  const result show = run(profile_action::show);
  ASSERT_EQ(show.status, 0);
  // Two readings of one value. The stored text is shown with its odd bytes escaped, while the
  // game's reading puts a question mark for the newline and one for each of the two invalid bytes.
  EXPECT_EQ(shown_line("Name"),
            "Name\tstring\tline\\x0aone \\xff\\xfe end\t(out of range; the game reads line?one ?? "
            "end)");
  EXPECT_NE(show.out.find("Stray\\x09key\tstring\t\\x01\n"), std::string::npos) << show.out;
  EXPECT_EQ(shown_line("Experience"), "Experience\tfloat\tnan\t(out of range; the game reads 0)");
  // Whole numbers are read as stored: the game plays level 20 for any level past the last.
  EXPECT_EQ(shown_line("CurrentLevel"), "CurrentLevel\tint\t999\t(out of range)");
  const std::pair<const char*, const char*> reads[] = {
      {"Name", "line\\x0aone \\xff\\xfe end"},   {"Experience", "nan"},   {"Distance2", "-inf"},
      {"LastChestOpen", "-9223372036854775808"}, {"CurrentLevel", "999"},
  };
  for (const auto& [key, shown] : reads) {
    EXPECT_EQ(run(profile_action::get, key).out, std::string(shown) + "\n") << key;
  }
  // Reads the same file through the game's own `profile` class, to prove that the reading `show`
  // reports is the one the game gets.
  memory_log log;
  auto store = sqlite_store::open(path, log);
  profile p(*store);
  EXPECT_EQ(p.get(keys::Experience), 0.0F);
  EXPECT_EQ(p.get(keys::Name), "line?one ?? end");
}

// Only a regular file (or nothing) may be a profile: a folder or a device is refused, untouched.
TEST_F(ProfileCli, FolderOrDeviceAsProfileIsStatusTwoAndLeftAlone) {
  // The refused folder holds a working profile, so the end of the test can tell whether anything
  // inside it was touched.
  std::filesystem::create_directories(dir / "data");
  const std::string inside = (dir / "data" / "profile.db").string();
  ASSERT_EQ(run_profile_command({profile_action::set, inside, "Cash", "5"}, std::cout, std::cerr),
            0);
  for (const std::string& target : {(dir / "data").string(), std::string("/dev/null")}) {
    SCOPED_TRACE(target);
    // Reading and writing are both tried, since each must refuse the path by itself.
    for (profile_action action : {profile_action::show, profile_action::set}) {
      std::ostringstream out, err;
      const int status = run_profile_command({action, target, "Cash", "6"}, out, err);
      const std::string line = err.str();
      EXPECT_EQ(status, 2);
      EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
      EXPECT_NE(line.find("not a profile file"), std::string::npos) << line;
    }
  }
  // The device must still be a device and the folder must keep its name: neither may be moved
  // aside to make room for a new database.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_FALSE(std::filesystem::exists(dir / "data.damaged-1"));
  std::ostringstream out;
  // Cash is 5 from the first `set`, not the 6 offered in the loop.
  run_profile_command({profile_action::get, inside, "Cash", ""}, out, std::cerr);
  EXPECT_EQ(out.str(), "5\n");
}

// A profile behind a folder the player may not search is not a profile of defaults: show and
// get fail and say why, where a profile that is simply not there shows the defaults.
TEST_F(ProfileCli, UnreachableProfileFailsInsteadOfShowingDefaults) {
  PROWL_NATIVE_ONLY("forks a child held to file modes");
  ASSERT_EQ(run(profile_action::set, "Cash", "5").status, 0);
  // With no permissions on the folder, nothing inside it can be looked up, which is a different
  // failure from a file that does not exist.
  ASSERT_EQ(::chmod(path.parent_path().c_str(), 0), 0);
  // The restriction is taken on in a child, so it ends with that process and the parent can still
  // restore the folder and read the profile.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The exit code tells the parent which step failed: 20 for not being held to file modes, 10
    // for a wrong status or unexpected output, 11 for the wrong message. `_exit` also keeps the
    // child from running the test's teardown, which would act on the scratch folder the parent
    // still uses.
    if (!testing::obey_file_modes()) _exit(20);
    for (profile_action action : {profile_action::show, profile_action::get}) {
      const result r = run(action, "Cash");
      if (r.status != 1 || !r.out.empty()) _exit(10);
      if (r.err.find("cannot reach " + path.string()) == std::string::npos) _exit(11);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ::chmod(path.parent_path().c_str(), 0700);
  // The folder's mode is restored before the first assertion that could end the test, so a failure
  // doesn't leave it locked.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(run(profile_action::get, "Cash").out, "5\n");
}

}  // namespace
}  // namespace prowl
