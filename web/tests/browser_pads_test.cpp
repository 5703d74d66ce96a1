// The page's controllers: what the Gamepad API reads each frame becomes the front end's pad
// events, once per change, in the standard layout; a pad pulled out lets go of what it held.
#include "web/browser_pads.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace prowl {
namespace {

struct recorder final : pad_events {
  std::vector<std::string> got;
  void down(pad_button b) override { got.push_back("down " + std::to_string(static_cast<int>(b))); }
  void up(pad_button b) override { got.push_back("up " + std::to_string(static_cast<int>(b))); }
  void stick(float x, float y) override {
    char line[40];
    std::snprintf(line, sizeof line, "stick %.2f %.2f", x, y);
    got.push_back(line);
  }
  std::vector<std::string> take() { return std::exchange(got, {}); }
};

std::string down(pad_button b) { return "down " + std::to_string(static_cast<int>(b)); }
std::string up(pad_button b) { return "up " + std::to_string(static_cast<int>(b)); }

TEST(BrowserPads, TheStandardLayoutsButtonsAreTheGamesAndTheRestDoNothing) {
  const std::pair<std::size_t, pad_button> mapped[] = {
      {0, pad_button::a},
      {1, pad_button::b},
      {2, pad_button::x},
      {3, pad_button::y},
      {4, pad_button::left_shoulder},
      {5, pad_button::right_shoulder},
      {8, pad_button::back},
      {9, pad_button::start},
      {12, pad_button::dpad_up},
      {13, pad_button::dpad_down},
      {14, pad_button::dpad_left},
      {15, pad_button::dpad_right},
  };
  for (const auto& [index, want] : mapped) {
    browser_pads pads;
    recorder r;
    pad_reading p;
    p.connected = true;
    p.buttons[index] = true;
    pads.feed({&p, 1}, r);
    EXPECT_EQ(r.take(), std::vector<std::string>{down(want)}) << index;
  }
  for (std::size_t index : {6, 7, 10, 11, 16}) {  // triggers, stick clicks, home
    browser_pads pads;
    recorder r;
    pad_reading p;
    p.connected = true;
    p.buttons[index] = true;
    pads.feed({&p, 1}, r);
    EXPECT_TRUE(r.take().empty()) << index;
  }
}

TEST(BrowserPads, ChangesAreSentOnceAndAPadPulledOutLetsGoOfItsButtonsAndStick) {
  browser_pads pads;
  recorder r;
  pad_reading p;
  p.connected = true;
  p.buttons[0] = true;
  p.axes = {0, -0.9F, 0, 0};
  pads.feed({&p, 1}, r);
  EXPECT_EQ(r.take(), (std::vector<std::string>{down(pad_button::a), "stick 0.00 -0.90"}));
  pads.feed({&p, 1}, r);
  EXPECT_TRUE(r.take().empty()) << "a held button and a still stick say nothing again";
  p.buttons[0] = false;
  p.buttons[4] = true;
  pads.feed({&p, 1}, r);
  EXPECT_EQ(r.take(),
            (std::vector<std::string>{up(pad_button::a), down(pad_button::left_shoulder)}));
  EXPECT_EQ(pads.connected(), 1U);

  // A second pad with its stick pushed harder steers; the first one, pulled out (the browser
  // keeps its slot, disconnected), lets go of its shoulder while the second steers on.
  pad_reading q;
  q.connected = true;
  q.axes = {1, 0, 0, 0};
  std::vector<pad_reading> both{p, q};
  pads.feed(both, r);
  EXPECT_EQ(r.take(), std::vector<std::string>{"stick 1.00 0.00"});
  both[0].connected = false;
  pads.feed(both, r);
  EXPECT_EQ(r.take(), std::vector<std::string>{up(pad_button::left_shoulder)});
  EXPECT_EQ(pads.connected(), 1U);
  pads.feed({}, r);  // no pad listed at all
  EXPECT_EQ(r.take(), std::vector<std::string>{"stick 0.00 0.00"});
  EXPECT_EQ(pads.connected(), 0U);

  // Readings a broken pad may give: no number, out of range.
  q.axes = {std::numeric_limits<float>::quiet_NaN(), 7, 0, 0};
  pads.feed({&q, 1}, r);
  EXPECT_EQ(r.take(), std::vector<std::string>{"stick 0.00 1.00"});
}

}  // namespace
}  // namespace prowl
