/*
 * Turns hex strings into colours and works out a button's look from its role and state. look_of
 * picks colours by role first, then lets the state alter them, so the state has the last word. The
 * palette's constants are built through hex_color.
 */
#include "frontend/ui_style.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace prowl {

ui_color hex_color(std::string_view hex) {
  auto nibble = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') return {1, 0, 1, 1};
  float v[4] = {1, 1, 1, 1};
  // Each pass reads one pair of digits after the '#': i of 0, 2 and 4 fill red, green and blue,
  // and 6 fills the alpha of a nine-character string. With seven characters v[3] keeps its 1, so
  // the colour is opaque.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    int hi = nibble(hex[i + 1]), lo = nibble(hex[i + 2]);
    if (hi < 0 || lo < 0) return {1, 0, 1, 1};
    v[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0F;
  }
  return {v[0], v[1], v[2], v[3]};
}

// t is not clamped: 0 gives a, 1 gives b, and alpha is blended along with the colour.
ui_color mix(ui_color a, ui_color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

ui_color with_alpha(ui_color c, float a) { return {c.r, c.g, c.b, a}; }

button_look look_of(button_role role, button_state state) {
  button_look l;
  switch (role) {
    case button_role::primary:
      l.fill = palette::primary;
      l.edge = palette::primary_edge;
      break;
    case button_role::secondary:
      l.fill = palette::secondary;
      l.edge = palette::secondary_edge;
      break;
    case button_role::danger:
      l.fill = palette::danger;
      l.edge = palette::danger_edge;
      break;
  }
  // White on green and red, dark on the bright orange: every caption reads at 4.5:1 or more.
  l.text = role == button_role::primary ? palette::text_dark : palette::text;
  const ui_color white{1, 1, 1, 1}, black{0, 0, 0, 1};
  switch (state) {
    case button_state::normal:
      break;
    // Light enough to see, not so far that the caption stops reading.
    case button_state::hover:
      l.fill = mix(l.fill, white, role == button_role::primary ? 0.14F : 0.06F);
      break;
    case button_state::pressed:
      l.fill = mix(l.fill, black, role == button_role::primary ? 0.12F : 0.2F);
      l.press_depth = 4;
      l.squash = 0.96F;
      break;
    case button_state::disabled:
      // Replaces the role's colours, so disabled buttons look alike whatever their role.
      l.fill = palette::disabled;
      l.edge = palette::disabled_edge;
      l.text = palette::text_muted;
      break;
  }
  return l;
}

}  // namespace prowl
