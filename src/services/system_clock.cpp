#include "services/system_clock.h"

#include <ctime>

namespace prowl {

uint64_t system_clock::now_ticks() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  long offset = 0;
  if (localtime_r(&ts.tv_sec, &local) != nullptr) offset = local.tm_gmtoff;
  // Signed first: local seconds can be negative for a clock set before 1970.
  const int64_t local_seconds = static_cast<int64_t>(ts.tv_sec) + offset;
  return unix_epoch_ticks + static_cast<uint64_t>(local_seconds) * ticks_per_second +
         static_cast<uint64_t>(ts.tv_nsec / 100);
}

}  // namespace prowl
