#pragma once
// Holds the window loop to a frame rate by sleeping when vsync does not: without it (under Xvfb,
// on some drivers) the loop would spin and draw as fast as the machine allows.
#include <chrono>

namespace prowl {

class frame_pacer {
 public:
  using clock = std::chrono::steady_clock;
  explicit frame_pacer(double fps = 60)
      : period_(
            std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps))) {
  }

  // Whether the swap waits for the display: told once the swap interval is set, then checked
  // over the first frames (some drivers accept an interval and do not wait).
  void set_vsync(bool on) { vsync_ = on; }
  bool vsync() const { return vsync_; }
  // After each swap, with how long the swap took; sleeps to the next frame's time unless vsync
  // holds the loop. Returns the seconds slept.
  double after_swap(clock::duration swap_took);

 private:
  clock::duration period_;
  clock::time_point next_{};
  bool vsync_ = false;
  int checked_ = 0;
  clock::duration swaps_{};
  clock::time_point last_{};
};

}  // namespace prowl
