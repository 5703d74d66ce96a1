// The gift timer and the quest day timer read the same: one rule, one table for both.
#include <gtest/gtest.h>

#include <cstdint>

#include "../shop/shop_fixture.h"
#include "menu_fixture.h"
#include "profile/timestamp.h"

namespace prowl::testing {
namespace {

TEST(TimerLabels, GiftAndQuestTimersShowTheSameWholeSecondsLeft) {
  struct row {
    float minutes;  // TimeInMintues, read as the float it is
    double left;    // seconds left at the first frame
    const char* text;
  };
  const row rows[] = {
      {1440, 86400, "24:00:00"},  // just collected: a whole day, not "00:00"
      {1440, 86399.4, "24:00:00"},
      {1440, 5000.4, "1:23:21"},
      {1440, 307, "0:05:07"},
      // Rounded up as a whole, then split: never 60 in a field.
      {1440, 59.6, "0:01:00"},
      {1440, 3599.7, "1:00:00"},
      {1440, 0.2, "0:00:01"},
      {1440, 0, "0:00:00"},   // exactly run out is not yet ready
      {1440, -0.5, "Ready"},  // past it, both are
      {1600, 90061.7, "25:01:02"},
      // A fraction of a minute counts: 1.5 minutes is 90 seconds.
      {1.5F, 70, "0:01:10"},
      {60.5F, 3630, "1:00:30"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    test_world probe;  // the clock reading every world starts with
    const double elapsed = static_cast<double>(r.minutes) * 60.0 - r.left;
    const std::string stamp =
        format_stamp(probe.clock.now_ticks() - static_cast<uint64_t>(elapsed * ticks_per_second));
    menu_world m([&](profile& p) { p.set(keys::LastChestOpen1, stamp); },
                 {{"TimeInMintues", r.minutes}});
    m.set_up();  // the gift timer starts with the menu's set-up; the clock stands still
    quest_world q(
        [&](profile& p) {
          p.set(keys::DayNo, 1);
          p.set(keys::LastChestOpen, stamp);
        },
        {}, 0, {{"TimeInMintues", r.minutes}});
    q.w.frames(1);
    EXPECT_EQ(m.label("chestTimer"), r.text);
    // A quest day that has run out steps to the next day and starts its timer again.
    if (r.left >= 0) {
      EXPECT_EQ(q.w.text("/UI/Timer"), r.text);
    }
  }
}

}  // namespace
}  // namespace prowl::testing
