#pragma once
// The interface's visual language in numbers: palette, type scale, spacing, corner radii, and the
// looks of a button's states (its role comes with the content: engine/ui.h). content/README.md
// writes the same values down for people; a test holds the two together.
#include <string_view>

#include "engine/ui.h"

namespace prowl {

struct ui_color {
  float r = 1, g = 1, b = 1, a = 1;
};

// "#rrggbb" or "#rrggbbaa"; anything else reads as opaque magenta so a typo shows.
ui_color hex_color(std::string_view hex);
ui_color mix(ui_color a, ui_color b, float t);
ui_color with_alpha(ui_color c, float a);

namespace palette {
// Ground and panels.
inline const ui_color dim = hex_color("#0b141c9e");  // over the world behind a dialog
inline const ui_color panel = hex_color("#1d2f3f");
inline const ui_color panel_edge = hex_color("#4d6f8a");
inline const ui_color shadow = hex_color("#00000066");
// Buttons by role.
inline const ui_color primary = hex_color("#f5a623");
inline const ui_color primary_edge = hex_color("#a8620a");
inline const ui_color secondary = hex_color("#237a55");  // white reads on it at 5:1
inline const ui_color secondary_edge = hex_color("#1a5239");
inline const ui_color danger = hex_color("#c43d31");
inline const ui_color danger_edge = hex_color("#8c2820");
inline const ui_color disabled = hex_color("#5d6872");
inline const ui_color disabled_edge = hex_color("#3b434a");
// Bars and text.
inline const ui_color track = hex_color("#0f1b25");
inline const ui_color track_edge = hex_color("#e9dcc0");
inline const ui_color text = hex_color("#ffffff");
inline const ui_color text_dark = hex_color("#1d2f3f");  // on the bright primary face
inline const ui_color text_muted = hex_color("#b9c8d4");
inline const ui_color gold = hex_color("#ffd34d");
inline const ui_color text_shadow = hex_color("#00000080");
// The focus ring: white inside a near-black rim, so one of the two stands out at more than 4:1
// on any colour behind it, the snow's white and the night's dark alike.
inline const ui_color focus_ring = hex_color("#ffffff");
inline const ui_color focus_ring_edge = hex_color("#0b141c");
}  // namespace palette

// Type scale (canvas units at 1920x1080).
namespace type_scale {
inline constexpr float caption = 24, body = 32, label = 36, heading = 56, title = 72;
}

// Spacing on an 8-unit grid, and corner radii.
namespace spacing {
inline constexpr float xs = 8, s = 16, m = 24, l = 32, xl = 48;
}
namespace radius {
inline constexpr float small = 10, button = 18, panel = 28;
}
inline constexpr float border_width = 4;
inline constexpr float shadow_offset = 6, shadow_blur = 14;

enum class button_state { normal, hover, pressed, disabled };

struct button_look {
  ui_color fill, edge, text;
  float press_depth = 0;  // canvas units the face sinks
  float squash = 1;       // scale of the face about its centre
};
button_look look_of(button_role role, button_state state);

}  // namespace prowl
