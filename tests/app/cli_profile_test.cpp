#include "app/cli_profile.h"

#include <gtest/gtest.h>

#include <sstream>

#include "profile/keys.h"
#include "services/scratch_dir.h"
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
  result run(profile_action action, std::string key = {}, std::string value = {}) {
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        run_profile_command({action, path.string(), std::move(key), std::move(value)}, out, err);
    return {status, out.str(), err.str()};
  }
  std::string shown_line(const std::string& key) {
    std::istringstream lines(run(profile_action::show).out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(key + "\t", 0) == 0) return line;
    }
    return "(missing)";
  }

  testing::scratch_dir dir;
  std::filesystem::path path = dir / "p" / "profile.db";
};

TEST_F(ProfileCli, ShowListsEveryKeyWithItsDefault) {
  const result r = run(profile_action::show);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::istringstream lines(r.out);
  size_t n = 0;
  for (std::string line; std::getline(lines, line); ++n) {
    ASSERT_LT(n, all_keys().size());
    const key_info& k = all_keys()[n];
    EXPECT_EQ(line.rfind(k.text + "\t" + std::string(k.type) + "\t", 0), 0U) << line;
    EXPECT_TRUE(line.ends_with("\t(default)")) << line;
  }
  EXPECT_EQ(n, all_keys().size());
  EXPECT_EQ(shown_line("HealthGameplay"), "HealthGameplay\tfloat\t100\t(default)");
  EXPECT_EQ(shown_line("Name"), "Name\tstring\tabc\t(default)");
  EXPECT_EQ(shown_line("LastChestOpen1"), "LastChestOpen1\tstring\t0\t(default)");
}

TEST_F(ProfileCli, SetStoresByTypeAndGetReadsBack) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Cash", "250", "250"},
      {"Diamond", "-2147483648", "-2147483648"},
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
  EXPECT_EQ(shown_line("Cash"), "Cash\tint\t250");
  EXPECT_EQ(shown_line("Experience"), "Experience\tfloat\t12.5");
  EXPECT_EQ(shown_line("PlayerLevel"), "PlayerLevel\tint\t1\t(default)");
  EXPECT_EQ(run(profile_action::get, "TotalExperience").out, "1000\n");
}

TEST_F(ProfileCli, UnknownKeyOrBadValueIsStatusTwoAndChangesNothing) {
  ASSERT_EQ(run(profile_action::set, "Cash", "7").status, 0);
  const std::string before = run(profile_action::show).out;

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
  };
  for (const auto& [action, key, value, expected_type] : cases) {
    const result r = run(action, key, value);
    EXPECT_EQ(r.status, 2) << key << " " << value;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(key), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(expected_type), std::string::npos) << r.err;
  }
  EXPECT_EQ(run(profile_action::show).out, before);
}

TEST_F(ProfileCli, ParsedCommandLineRunsTheCommand) {
  PROWL_NATIVE_ONLY("reads back its standard error");
  auto parse = [this](std::vector<std::string> args) {
    CLI::App app{"prowl"};
    std::string profile_path;
    add_profile_commands(app, profile_path);
    std::vector<const char*> argv{"prowl"};
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream captured;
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
  EXPECT_EQ(parse({"profile", "set", "--profile", path.string(), "Diamond", "9"}).first, 0);
  EXPECT_EQ(parse({"profile", "get", "Diamond", "--profile", path.string()}),
            std::pair(0, std::string("9\n")));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(parse({"profile", "set", "--profile", path.string(), "Diamond", "x"}).first, 2);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Diamond"), std::string::npos);
  EXPECT_EQ(run(profile_action::get, "Diamond").out, "9\n");
}

}  // namespace
}  // namespace prowl
