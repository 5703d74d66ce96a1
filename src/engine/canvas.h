#pragma once
// The canvas the interface is laid out on, shaped like the screen that shows it: 1080 units high
// and wider on wide screens, 1920 units wide and taller on tall ones, so one unit is the same
// share of the short side everywhere and screens lay out along their edges with anchors.
#include <algorithm>
#include <cmath>

#include "engine/math.h"

namespace prowl {

// The smallest canvas: every screen is designed to fit inside it.
inline constexpr vec2 canvas_reference_size{1920, 1080};

struct ui_rect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
  bool contains(vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  vec2 center() const { return {x + w * 0.5F, y + h * 0.5F}; }
};

inline ui_rect intersect(const ui_rect& a, const ui_rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(x1 - x0, 0.0F), std::max(y1 - y0, 0.0F)};
}

struct canvas_frame {
  vec2 size = canvas_reference_size;
  // Canvas units along each edge kept clear of a phone's notch, rounded corners and home bar.
  float inset_left = 0, inset_right = 0, inset_bottom = 0, inset_top = 0;

  ui_rect rect() const { return {0, 0, size.x, size.y}; }
  ui_rect safe_rect() const {
    return {inset_left, inset_bottom, std::max(size.x - inset_left - inset_right, 0.0F),
            std::max(size.y - inset_bottom - inset_top, 0.0F)};
  }

  // Screens at least this much wider than high are phones held sideways: a notch may sit at
  // either short edge and the corners are round.
  static constexpr float phone_aspect = 2.0F;
  static constexpr float phone_side_inset = 110;   // a notch's depth, with room for a thumb
  static constexpr float phone_bottom_inset = 40;  // the home bar

  // The canvas for a screen of this many pixels (any positive size; others give the reference).
  static canvas_frame for_screen(int width, int height) {
    canvas_frame f;
    if (width <= 0 || height <= 0) return f;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float reference = canvas_reference_size.x / canvas_reference_size.y;
    if (aspect >= reference)
      f.size = {std::round(canvas_reference_size.y * aspect), canvas_reference_size.y};
    else
      f.size = {canvas_reference_size.x, std::round(canvas_reference_size.x / aspect)};
    if (aspect >= phone_aspect) {
      f.inset_left = f.inset_right = phone_side_inset;
      f.inset_bottom = phone_bottom_inset;
    }
    return f;
  }
};

// The world's vertical field of view for a screen: wider screens see more at the sides, and
// screens narrower than 16:9 open the field upwards so they keep the sides a 16:9 screen sees.
inline float vertical_fov_for(float fov_y_degrees, float aspect) {
  const float reference = canvas_reference_size.x / canvas_reference_size.y;
  if (aspect <= 0 || aspect >= reference) return fov_y_degrees;
  constexpr float to_radians = 3.14159265358979F / 180.0F;
  const float half = std::tan(fov_y_degrees * to_radians * 0.5F) * reference / aspect;
  return 2.0F * std::atan(half) / to_radians;
}

}  // namespace prowl
