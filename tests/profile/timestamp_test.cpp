/*
 * Checks the timers' time stamps, which are tick counts kept in the profile as decimal text.
 * Parsing turns bad text into 0, and a stamp of 0 counts as ready, so a spoilt stamp cannot lock a
 * timer. Readiness comes from the seconds left, worked out as a float, so the tests probe both the
 * exact deadline and the float rounding around it.
 */
#include "profile/timestamp.h"

#include <gtest/gtest.h>

#include "services/sqlite_store.h"

namespace prowl {
namespace {

constexpr uint64_t ticks_per_ms = 10000;
constexpr int day_minutes = 1440;
// 2025-06-01 around noon, local ticks.
constexpr uint64_t now = 638843040000000000ULL;

// A refused text and a real "0" give the same result, so a caller cannot tell them apart.
TEST(Timestamp, ParsesOnlyPlainDecimalDigits) {
  const std::pair<const char*, uint64_t> cases[] = {
      {"0", 0},
      {"638843040000000000", 638843040000000000ULL},
      {"18446744073709551615", UINT64_MAX},
      {"007", 7},
      {"18446744073709551616", 0},  // one past the largest
      {"99999999999999999999999", 0},
      {"", 0},
      {"-1", 0},
      {"+1", 0},
      {" 1", 0},
      {"1 ", 0},
      {"12a", 0},
      {"1.5", 0},
      {"0x10", 0},
      {"1,000", 0},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_stamp(text), expected) << text;
}

TEST(Timestamp, FormatsPlainDigitsThatParseBack) {
  EXPECT_EQ(format_stamp(0), "0");
  EXPECT_EQ(format_stamp(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(format_stamp(now), "638843040000000000");
  for (uint64_t v : {uint64_t{1}, uint64_t{10}, now, UINT64_MAX - 1}) {
    EXPECT_EQ(parse_stamp(format_stamp(v)), v);
  }
}

TEST(Timestamp, Readiness) {
  EXPECT_TRUE(timer_ready(now, 0, day_minutes)) << "a fresh stamp is ready at once";
  // now - (now + 1) wraps to 2^64 - 1 ticks, an age far beyond a day.
  EXPECT_TRUE(timer_ready(now, now + 1, day_minutes)) << "a stamp in the future wraps";
  EXPECT_TRUE(timer_ready(now, now + 3600 * ticks_per_second, day_minutes));

  // 1440 * 60 * 10,000,000 is 864,000,000,000 ticks, more than 32 bits hold, hence the uint64_t.
  const uint64_t day = uint64_t{day_minutes} * 60 * ticks_per_second;
  EXPECT_EQ(remaining_seconds(now, now - day, day_minutes), 0.0F);
  // Zero seconds left is not enough; the remainder has to fall below zero.
  EXPECT_FALSE(timer_ready(now, now - day, day_minutes)) << "exactly a day old is not ready";
  // Less than a whole millisecond more is dropped with the remainder.
  EXPECT_FALSE(timer_ready(now, now - day - (ticks_per_ms - 1), day_minutes));
  // Around a day, floats step by 8 ms: one millisecond late still rounds to exactly a day.
  EXPECT_FALSE(timer_ready(now, now - day - ticks_per_ms, day_minutes));
  // 86400.008 s rounds to 86400.0078125, the next float after 86400, so the remainder is at last
  // negative.
  EXPECT_TRUE(timer_ready(now, now - day - 8 * ticks_per_ms, day_minutes));
  EXPECT_TRUE(timer_ready(now, now - 61 * ticks_per_second, 1));

  EXPECT_FLOAT_EQ(remaining_seconds(now, now - 60 * ticks_per_second, day_minutes), 86340.0F);
  EXPECT_FLOAT_EQ(remaining_seconds(now, now, 1), 60.0F);
  EXPECT_FALSE(timer_ready(now, now, 1));
}

TEST(Timestamp, StoresTheClockReadingAsDigits) {
  auto store = sqlite_store::in_memory();
  profile p(*store);
  manual_clock clock(now);

  EXPECT_EQ(store_stamp(p, keys::LastChestOpen1, clock), now);
  EXPECT_EQ(store->get_string("LastChestOpen1", ""), "638843040000000000");
  EXPECT_EQ(load_stamp(p, keys::LastChestOpen1), now);
  EXPECT_FALSE(timer_ready(clock.now_ticks(), load_stamp(p, keys::LastChestOpen1), day_minutes));

  // 86401 s have passed, one second over the day and well clear of the float step.
  clock.advance_seconds(24 * 3600 + 1);
  EXPECT_TRUE(timer_ready(clock.now_ticks(), load_stamp(p, keys::LastChestOpen1), day_minutes));

  // A stamp spoilt from outside reads as 0: ready rather than stuck.
  store->set_string("LastChestOpen", "yesterday");
  EXPECT_EQ(load_stamp(p, keys::LastChestOpen), 0U);
  EXPECT_TRUE(timer_ready(now, load_stamp(p, keys::LastChestOpen), day_minutes));
}

}  // namespace
}  // namespace prowl
