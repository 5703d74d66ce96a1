#pragma once
// Holds the window loop to the display's rate by sleeping when vsync does not: without it (under
// Xvfb, a compositor, a software renderer, SDL's offscreen driver) the loop would spin and draw
// as fast as the machine allows.
#include <chrono>

namespace prowl {

class frame_pacer {
 public:
  using clock = std::chrono::steady_clock;
  // The frames a check of the swap's pace spans.
  static constexpr int checked_frames = 60;

  explicit frame_pacer(double fps = 60) { set_rate(fps); }

  // The display's refresh rate (60 when the display does not say).
  void set_rate(double fps);
  // Whether the swap is asked to wait for the display. Trusted only while frames really come at
  // the display's pace: each run of checked_frames that comes in well under that time shows the
  // swap returning at once, and from then on the pacer sleeps.
  void set_vsync(bool on) { vsync_ = on; }
  bool vsync() const { return vsync_; }
  // After each swap at `now`: how long to sleep until the next frame is due (zero while vsync
  // holds the loop or the frame is late).
  clock::duration after_swap(clock::time_point now);
  // The same at the clock's time, sleeping; returns the seconds slept.
  double after_swap_sleeping();

 private:
  clock::duration period_{};
  clock::time_point next_{};
  bool vsync_ = false;
  int run_frames_ = 0;
  clock::time_point run_start_{};
};

// When nobody plays, the window need not draw at the display's rate: after a few quiet seconds,
// with an interface that drew the same as the frame before and no level running, it draws
// idle_fps frames a second and wakes at once on the next event.
struct idle_rule {
  static constexpr double quiet_seconds = 3;
  static constexpr double idle_fps = 6;  // a software renderer's menu frame costs ~30 ms
  static bool idle(double since_input, bool interface_unchanged, bool level_running) {
    return since_input >= quiet_seconds && interface_unchanged && !level_running;
  }
};

}  // namespace prowl
