/*
 * Turns snapshots of the pads into button and stick events. feed compares each slot with the
 * reading kept from the previous call, reports the buttons that differ, then keeps the new
 * reading, which connected counts. The stick is reported at most once per call, after all pads are
 * seen.
 */
#include "web/browser_pads.h"

#include <algorithm>
#include <cmath>

namespace prowl {

std::optional<pad_button> browser_pads::standard_button(std::size_t index) {
  switch (index) {
    case 0:
      return pad_button::a;
    case 1:
      return pad_button::b;
    case 2:
      return pad_button::x;
    case 3:
      return pad_button::y;
    case 4:
      return pad_button::left_shoulder;
    case 5:
      return pad_button::right_shoulder;
    case 8:
      return pad_button::back;
    case 9:
      return pad_button::start;
    case 12:
      return pad_button::dpad_up;
    case 13:
      return pad_button::dpad_down;
    case 14:
      return pad_button::dpad_left;
    case 15:
      return pad_button::dpad_right;
    default:
      return std::nullopt;
  }
}

void browser_pads::feed(std::span<const pad_reading> now, pad_events& out) {
  // Never shrinks, so a slot missing from a shorter list is still compared and its held buttons
  // released.
  if (last_.size() < now.size()) last_.resize(now.size());
  float sx = 0, sy = 0;
  for (std::size_t i = 0; i < last_.size(); ++i) {
    // A slot the browser no longer lists is a pad pulled out.
    const pad_reading gone;
    const pad_reading& is = i < now.size() && now[i].connected ? now[i] : gone;
    pad_reading& was = last_[i];
    for (std::size_t b = 0; b < is.buttons.size(); ++b) {
      if (is.buttons[b] == was.buttons[b]) continue;
      if (auto game = standard_button(b)) {
        if (is.buttons[b])
          out.down(*game);
        else
          out.up(*game);
      }
    }
    // clamp lets NaN through and a NaN length wins no comparison, so one bad axis would also lose
    // the good one.
    float x = std::isfinite(is.axes[0]) ? std::clamp(is.axes[0], -1.0F, 1.0F) : 0.0F;
    float y = std::isfinite(is.axes[1]) ? std::clamp(is.axes[1], -1.0F, 1.0F) : 0.0F;
    // Pads at (0.3, 0.4) and (0.6, 0) have lengths 0.5 and 0.6, so the second wins; a tie keeps
    // the earlier slot.
    if (std::hypot(x, y) > std::hypot(sx, sy)) {
      sx = x;
      sy = y;
    }
    was = is;
  }
  if (sx != stick_x_ || sy != stick_y_) {
    stick_x_ = sx;
    stick_y_ = sy;
    out.stick(sx, sy);
  }
}

std::size_t browser_pads::connected() const {
  return static_cast<std::size_t>(
      std::count_if(last_.begin(), last_.end(), [](const pad_reading& r) { return r.connected; }));
}

}  // namespace prowl
