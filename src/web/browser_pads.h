#pragma once
// Game controllers as the browser's Gamepad API reads them: the page samples every pad once a
// frame, and the changes since the last frame become the front end's pad events, the same ones
// the desktop's controllers give.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "frontend/front_end.h"

namespace prowl {

// One slot of navigator.getGamepads(), in the standard layout's order (buttons 0..16, axes 0..3).
struct pad_reading {
  bool connected = false;
  std::array<bool, 17> buttons{};
  std::array<float, 4> axes{};
};

// What the pads' changes are handed to (the front end; a test's recorder).
class pad_events {
 public:
  virtual ~pad_events() = default;
  virtual void down(pad_button b) = 0;
  virtual void up(pad_button b) = 0;
  virtual void stick(float x, float y) = 0;
};

class browser_pads {
 public:
  // The game button at an index of the standard layout; none for the triggers, the sticks'
  // clicks and the home button, which do nothing in this game.
  static std::optional<pad_button> standard_button(std::size_t index);

  // Once a frame with every slot as read now. A pad that goes away lets go of what it held;
  // the stick is the most pushed stick among the pads.
  void feed(std::span<const pad_reading> now, pad_events& out);
  std::size_t connected() const;

 private:
  std::vector<pad_reading> last_;
  float stick_x_ = 0, stick_y_ = 0;
};

}  // namespace prowl
