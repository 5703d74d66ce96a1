#pragma once
#include <cstdint>

namespace prowl {

// The device's local date and time as 100-nanosecond ticks since 0001-01-01 00:00:00.
class local_clock {
 public:
  virtual ~local_clock() = default;
  virtual uint64_t now_ticks() const = 0;
};

// Ticks between 0001-01-01 and 1970-01-01.
inline constexpr uint64_t unix_epoch_ticks = 621355968000000000ULL;
inline constexpr uint64_t ticks_per_second = 10000000ULL;

// A clock that only moves when told to: for tests and the headless runner.
class manual_clock final : public local_clock {
 public:
  explicit manual_clock(uint64_t ticks = unix_epoch_ticks) : ticks_(ticks) {}
  uint64_t now_ticks() const override { return ticks_; }
  void set(uint64_t ticks) { ticks_ = ticks; }
  void advance_seconds(double s) {
    ticks_ += static_cast<uint64_t>(s * static_cast<double>(ticks_per_second));
  }

 private:
  uint64_t ticks_;
};

}  // namespace prowl
