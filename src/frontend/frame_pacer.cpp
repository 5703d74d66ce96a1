#include "frontend/frame_pacer.h"

#include <thread>

namespace prowl {

double frame_pacer::after_swap(clock::duration swap_took) {
  clock::time_point now = clock::now();
  if (vsync_ && checked_ < 60) {
    // A swap that waits for the display takes a good part of a frame; swaps that return at once
    // mean vsync is not there after all (a display faster than the cap keeps its own rate).
    if (last_ != clock::time_point{}) {
      swaps_ += swap_took;
      if (++checked_ == 60 && swaps_ < period_ * 60 / 10) vsync_ = false;
    }
    last_ = now;
  }
  if (vsync_) return 0;
  // A late frame or two is made up by the next ones, so the rate holds on average; after a long
  // stall (a dragged window) the count starts afresh instead of racing.
  if (next_ == clock::time_point{} || now - next_ > period_ * 4) next_ = now;
  next_ += period_;
  if (now >= next_) return 0;
  std::this_thread::sleep_until(next_);
  return std::chrono::duration<double>(next_ - now).count();
}

}  // namespace prowl
