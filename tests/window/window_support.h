#pragma once
// The window tests' fixture scene and helpers: the scene in content/scenes/play.json loaded into a
// test world, and an offscreen GL context from Mesa's software renderer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/test_world.h"
#include "window/window.h"

namespace prowl::testing {

inline const std::string window_content = std::string(PROWL_TEST_SOURCE_DIR) + "/window/content";

inline void load_window_fixture(test_world& w) {
  w.eng.set_content_dir(window_content);
  w.eng.add_scene("Play", std::filesystem::path(window_content + "/scenes/play.json"));
  w.eng.open_scene(0);
  w.frames(1);
}

// Opens SDL's offscreen driver with a GL ES 2.0 context; keeps the driver loaded to the end of the
// process so leak reports inside it can be told apart (tests/window/lsan.supp).
std::unique_ptr<gl_window> open_offscreen(int width, int height, std::string& why);
// Keeps the GL driver's and the display's libraries mapped to the end of the process, so the
// leaks they never free resolve to their names in lsan.supp (after a window opened).
void pin_driver_libraries();

// Allocations made while one lives are not reported as leaks (a no-op without LeakSanitizer).
struct leak_check_paused {
  leak_check_paused();
  ~leak_check_paused();
  leak_check_paused(const leak_check_paused&) = delete;
  leak_check_paused& operator=(const leak_check_paused&) = delete;
};

}  // namespace prowl::testing
