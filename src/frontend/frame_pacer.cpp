#include "frontend/frame_pacer.h"

#include <thread>

namespace prowl {

void frame_pacer::set_rate(double fps) {
  if (!(fps >= 20 && fps <= 500)) fps = 60;  // a display that reports nothing, or nonsense
  period_ = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
}

frame_pacer::clock::duration frame_pacer::after_swap(clock::time_point now) {
  if (vsync_) {
    // A swap that waits gives one frame a display period; frames at a good part more than the
    // display's rate mean the swap returned at once (how long it took says nothing: a software
    // renderer's copy can take a few milliseconds and still not wait).
    if (run_start_ == clock::time_point{}) {
      run_start_ = now;
    } else if (++run_frames_ == checked_frames) {
      if (now - run_start_ < period_ * checked_frames * 3 / 4) vsync_ = false;
      run_start_ = now;
      run_frames_ = 0;
    }
    if (vsync_) return clock::duration::zero();
  }
  // A late frame or two is made up by the next ones, so the rate holds on average; after a long
  // stall (a dragged window or frames slower than the rate) the count starts afresh, with the
  // next frame due at once, instead of racing or sleeping after a frame that was already late.
  if (next_ == clock::time_point{} || now - next_ > period_ * 4) {
    next_ = now;
    return clock::duration::zero();
  }
  next_ += period_;
  return now >= next_ ? clock::duration::zero() : next_ - now;
}

double frame_pacer::after_swap_sleeping() {
  const clock::duration wait = after_swap(clock::now());
  if (wait > clock::duration::zero()) std::this_thread::sleep_for(wait);
  return std::chrono::duration<double>(wait).count();
}

}  // namespace prowl
