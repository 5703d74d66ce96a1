/*
 * Checks three small services: the data folder's path, the clock and the in-memory log. The first
 * two depend on environment variables, so scoped_env sets these for a block and restores them at
 * its end. The C library also keeps its own copy of the time zone, so the clock test calls tzset
 * after each change of TZ and once more when it is done.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/log.h"
#include "services/data_dir.h"
#include "services/system_clock.h"
#include "support/native_only.h"

namespace prowl {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class scoped_env {
 public:
  scoped_env(const char* name, const char* value) : name_(name) {
    // Copied, since the pointer from getenv may not survive the setenv below.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~scoped_env() {
    // An old_ without a value means the variable was not set, which differs from set to an empty
    // string.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  scoped_env(const scoped_env&) = delete;
  scoped_env& operator=(const scoped_env&) = delete;

 private:
  // Kept as a pointer, so the name has to outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDir, FollowsXdgDataHomeThenHome) {
  scoped_env home("HOME", "/home/rani");
  {
    scoped_env xdg("XDG_DATA_HOME", "/data/share");
    EXPECT_EQ(user_data_dir(), "/data/share/prowl");
    EXPECT_EQ(default_profile_path(), "/data/share/prowl/profile.db");
  }
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/share"}) {
    scoped_env xdg("XDG_DATA_HOME", unusable);
    EXPECT_EQ(user_data_dir(), "/home/rani/.local/share/prowl") << (unusable ? unusable : "unset");
  }
}

class SystemClock : public ::testing::Test {
 protected:
  // Runs after the test body, when scoped_env has already put TZ back.
  void TearDown() override { tzset(); }
};

TEST_F(SystemClock, CountsLocalTimeFromYearOne) {
  PROWL_NATIVE_ONLY("sets the process's time zone");
  // POSIX TZ offsets count westward: XYZ-3 is 3 hours ahead of UTC, and XYZ+5:30 is 5.5 hours
  // behind, or -19800 s.
  const std::pair<const char*, int64_t> zones[] = {
      {"UTC0", 0}, {"XYZ-3", 3 * 3600}, {"XYZ+5:30", -19800}};
  for (const auto& [zone, offset] : zones) {
    scoped_env tz("TZ", zone);
    tzset();
    // The same clock the code reads: time() is coarser and can lag it by a second.
    const auto wall_seconds = [] {
      timespec ts{};
      clock_gettime(CLOCK_REALTIME, &ts);
      return static_cast<int64_t>(ts.tv_sec);
    };
    const int64_t before = wall_seconds();
    const uint64_t ticks = system_clock{}.now_ticks();
    const int64_t after = wall_seconds();
    const auto local_seconds = static_cast<int64_t>((ticks - unix_epoch_ticks) / ticks_per_second);
    EXPECT_GE(local_seconds, before + offset) << zone;
    EXPECT_LE(local_seconds, after + offset) << zone;
  }
}

TEST(MemoryLog, KeepsLinesAndEchoesWhenAsked) {
  PROWL_NATIVE_ONLY("reads back its standard error");
  memory_log quiet;
  ::testing::internal::CaptureStderr();
  quiet.write("Addcalled");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(quiet.lines().size(), 1U);
  EXPECT_EQ(quiet.lines()[0], "Addcalled");

  memory_log loud(true);
  ::testing::internal::CaptureStderr();
  loud.write("damagecall");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "damagecall\n");
  EXPECT_EQ(loud.lines().size(), 1U);
}

}  // namespace
}  // namespace prowl
