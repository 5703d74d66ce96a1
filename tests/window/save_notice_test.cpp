// The line that tells the player their progress is not being saved sits over the interface for
// as long as the store reports it, and goes once saving works again.
#include <gtest/gtest.h>

#include "frontend/front_end.h"
#include "services/scratch_dir.h"
#include "window/window_support.h"

namespace prowl::testing {
namespace {

bool shows(const frame_drawer& d, const std::string& line) {
  for (const paint_cmd& c : d.last_paint())
    if (c.what == paint_cmd::kind::text && c.name == line && c.rect.y < 100) return true;
  return false;
}

TEST(SaveNotice, BannerStaysUntilSavingWorksAgain) {
  std::string why;
  auto win = open_offscreen(480, 270, why);
  ASSERT_TRUE(win) << "no offscreen GL ES context: " << why;
  test_world w;
  load_window_fixture(w);
  frame_drawer drawer;
  const canvas_view view = canvas_view::fit(480, 270);
  const std::string line =
      "profile: could not save to p.db (disk full); progress is not being saved";
  drawer.set_notice(line);
  drawer.draw(w.eng, view, nullptr, nullptr);
  EXPECT_TRUE(shows(drawer, line));
  drawer.draw(w.eng, view, nullptr, nullptr);
  EXPECT_TRUE(shows(drawer, line)) << "it stays, frame after frame";
  drawer.set_notice("");
  drawer.draw(w.eng, view, nullptr, nullptr);
  EXPECT_FALSE(shows(drawer, line));
}

// Both front ends call the one frame step, which puts up the store's problem or, failing that, the
// front end's own (the page's refused storage), and takes it down once saving works again.
TEST(SaveNotice, TheFrameStepShowsTheProblemWhileItLasts) {
  std::string why;
  auto win = open_offscreen(480, 270, why);
  ASSERT_TRUE(win) << "no offscreen GL ES context: " << why;
  scratch_dir dir;
  runtime_options ro;
  ro.profile = dir / "profile.db";
  runtime rt(ro);
  rt.eng().open_scene(0);
  frame_drawer drawer;
  front_end input(rt.eng(), nullptr);
  input.resize(480, 270);
  frame_parts parts{rt, input, drawer};
  const std::string line =
      "profile: this browser does not keep the page's data (refused); progress is not being saved";
  frame(parts, 1.0 / 30);
  EXPECT_FALSE(shows(drawer, line));
  parts.device_save_problem = line;
  frame(parts, 1.0 / 30);
  frame(parts, 1.0 / 30);
  EXPECT_TRUE(shows(drawer, line)) << "up, frame after frame";
  parts.device_save_problem.clear();
  frame(parts, 1.0 / 30);
  EXPECT_FALSE(shows(drawer, line));
}

}  // namespace
}  // namespace prowl::testing
