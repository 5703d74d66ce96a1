#pragma once
// The device clock as local-time ticks.
#include "platform/clock.h"

namespace prowl {

// Local wall-clock time (time zone and daylight saving applied) as 100 ns ticks since 0001-01-01.
// It moves when the user changes the clock or the zone, as the game's timers expect.
class system_clock final : public local_clock {
 public:
  uint64_t now_ticks() const override;
};

}  // namespace prowl
