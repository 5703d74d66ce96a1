// The window loop on SDL's offscreen driver with events pushed into its queue: the frame cap holds
// 60 frames a second of wall time with vsync off, and F11 or Alt+Enter toggle borderless full
// screen, remembered in the settings for the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "profile/keys.h"
#include "profile/profile.h"
#include "services/scratch_dir.h"
#include "services/sqlite_store.h"
#include "window/window.h"
#include "window/window_support.h"

namespace prowl::testing {
namespace {

Uint32 push_quit(Uint32, void*) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  return 0;
}

class WindowLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(open_offscreen(64, 64, why)) << why;  // keeps the driver (see lsan.supp)
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    opt.run.profile = dir / "profile.db";
    opt.run.content = window_content;
    opt.width = 160;  // small: the loop's pace is measured, not the renderer
    opt.height = 90;
    opt.report = &report;
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER); }

  void push_key(SDL_Keycode k, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  // Runs the window until the events pushed so far and a quit after them are handled.
  int run() {
    push_quit(0, nullptr);
    std::string why;
    std::stringstream err;
    int rc = run_window(opt, err, why);
    EXPECT_EQ(why, "");
    return rc;
  }
  int stored_fullscreen() {
    memory_log log;
    auto store = sqlite_store::open(opt.run.profile, log);
    return profile(*store).get(keys::Fullscreen);
  }

  scratch_dir dir;
  window_options opt;
  window_report report;
};

// A player's hand on the mouse: the window never counts as idle.
Uint32 push_motion(Uint32 interval, void*) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  SDL_PushEvent(&e);
  return interval;
}

TEST_F(WindowLoop, FrameCapHoldsSixtyFramesASecondWithVsyncOff) {
  opt.vsync = false;
  SDL_TimerID moving = SDL_AddTimer(250, &push_motion, nullptr);
  SDL_TimerID timer = SDL_AddTimer(5000, &push_quit, nullptr);
  ASSERT_NE(timer, 0) << SDL_GetError();
  std::string why;
  std::stringstream err;
  ASSERT_EQ(run_window(opt, err, why), 0) << why << err.str();
  EXPECT_FALSE(report.vsync);
  ASSERT_GT(report.seconds, 1.0) << "the window took long to start";
  double fps = static_cast<double>(report.frames) / report.seconds;
  EXPECT_GE(fps, 55) << report.frames << " frames in " << report.seconds << " s";
  EXPECT_LE(fps, 65) << report.frames << " frames in " << report.seconds << " s";
  EXPECT_EQ(report.idle_frames, 0);
  SDL_RemoveTimer(moving);
}

// Left alone at the menu, the window draws a few frames a second instead of sixty.
TEST_F(WindowLoop, IdleAtTheMenuItDrawsAtTheIdleRate) {
  SDL_TimerID timer = SDL_AddTimer(8000, &push_quit, nullptr);
  ASSERT_NE(timer, 0) << SDL_GetError();
  std::string why;
  std::stringstream err;
  ASSERT_EQ(run_window(opt, err, why), 0) << why << err.str();
  ASSERT_GT(report.seconds, 5.0);
  EXPECT_GT(report.idle_frames, 20) << "nobody played for 5 s, yet it never idled";
  const double fps = static_cast<double>(report.frames) / report.seconds;
  EXPECT_LT(fps, 40) << report.frames << " frames in " << report.seconds << " s";
}

// SDL's offscreen driver accepts a swap interval and never waits: the pacer sees the frames come
// too fast for the display and sleeps to its rate instead of spinning.
TEST_F(WindowLoop, FrameCapHoldsWhenTheSwapAcceptsVsyncButDoesNotWait) {
  opt.vsync = true;
  SDL_TimerID timer = SDL_AddTimer(5000, &push_quit, nullptr);
  ASSERT_NE(timer, 0) << SDL_GetError();
  std::string why;
  std::stringstream err;
  ASSERT_EQ(run_window(opt, err, why), 0) << why << err.str();
  EXPECT_FALSE(report.vsync) << "the swap never waited, yet the pacer still trusts it";
  ASSERT_GT(report.seconds, 1.0) << "the window took long to start";
  double fps = static_cast<double>(report.frames) / report.seconds;
  EXPECT_LE(fps, 66) << report.frames << " frames in " << report.seconds << " s";
}

TEST(FramePacer, TrustsVsyncOnlyWhileFramesComeAtTheDisplaysPace) {
  using namespace std::chrono_literals;
  struct pace_case {
    const char* name;
    double display_hz;
    bool vsync;
    frame_pacer::clock::duration frame;  // how long each frame's work and swap take
    bool trusted_after;
    double fps;  // the rate the loop then runs at
  };
  const pace_case cases[] = {
      {"vsync that waits", 60, true, 16667us, true, 60},
      {"a 144 Hz display keeps its rate", 144, true, 6944us, true, 144},
      {"vsync that returns at once", 60, true, 2ms, false, 60},
      {"slow swap copy without waiting", 60, true, 5ms, false, 60},
      {"no vsync asked", 60, false, 1ms, false, 60},
      {"no vsync, a slow frame", 60, false, 25ms, false, 40},
  };
  for (const pace_case& c : cases) {
    SCOPED_TRACE(c.name);
    frame_pacer pacer(c.display_hz);
    pacer.set_vsync(c.vsync);
    auto now = frame_pacer::clock::time_point{} + 1s;
    const auto run = [&](int frames) {
      for (int i = 0; i < frames; ++i) {
        now += c.frame;                // the frame's work, then its swap
        now += pacer.after_swap(now);  // the sleep the pacer asks for
      }
    };
    run(300);  // the pacer has judged the swap by now
    const auto start = now;
    run(600);
    EXPECT_EQ(pacer.vsync(), c.trusted_after);
    const double fps = 600 / std::chrono::duration<double>(now - start).count();
    EXPECT_NEAR(fps, c.fps, c.fps * 0.05);
  }
}

TEST_F(WindowLoop, F11AndAltEnterToggleFullScreenAndTheSettingRemembersIt) {
  push_key(SDLK_F11);
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(report.fullscreen);
  EXPECT_EQ(stored_fullscreen(), 1);

  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(report.fullscreen) << "the next start opens in full screen";

  push_key(SDLK_RETURN, KMOD_LALT);
  ASSERT_EQ(run(), 0);
  EXPECT_FALSE(report.fullscreen);
  EXPECT_EQ(stored_fullscreen(), 0);

  // Enter alone is no full-screen key; F11 twice in one frame leaves it as it was.
  push_key(SDLK_RETURN);
  push_key(SDLK_F11);
  push_key(SDLK_F11);
  ASSERT_EQ(run(), 0);
  EXPECT_FALSE(report.fullscreen);
}

TEST_F(WindowLoop, MultisampledWhenAskedAndPlainOnThisSoftwareRendererByDefault) {
  {
    memory_log log;
    auto store = sqlite_store::open(opt.run.profile, log);
    profile(*store).set(keys::Quality, 3);
    store->flush();
  }
  // High quality on llvmpipe: its frame has no time for samples.
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(report.samples, 0);
  // Asked for, the window has them (a driver that refused would still open the plain one).
  opt.samples = 4;
  ASSERT_EQ(run(), 0);
  EXPECT_GE(report.samples, 2) << "the offscreen driver gave no multisampled window";
}

}  // namespace
}  // namespace prowl::testing
