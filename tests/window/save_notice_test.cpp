// The line that tells the player their progress is not being saved sits over the interface for
// as long as the store reports it, and goes once saving works again.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace prowl::testing
