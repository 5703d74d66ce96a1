#pragma once
// Where the user interface sits in a window, in what order it is drawn and which object a pointer
// lands on. Pure layout: no window or GL context needed.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ui.h"

namespace prowl {

class engine;
class scene;
class scene_object;

// The canvas scaled uniformly to fit the window, centred; window pixels have their origin at the
// bottom left, as GL's do. The canvas the window's shape asks for (canvas_frame::for_screen)
// fills it edge to edge; another one is letterboxed.
struct canvas_view {
  int width = 1920, height = 1080;
  float scale = 1, offset_x = 0, offset_y = 0;

  static canvas_view fit(int width, int height, vec2 canvas);
  static canvas_view fit(int width, int height) {
    return fit(width, height, canvas_frame::for_screen(width, height).size);
  }
  // A point of the window as SDL reports it (origin top left) on the canvas.
  vec2 to_canvas(float window_x, float window_y_from_top) const;
  ui_rect to_window(const ui_rect& canvas_rect) const;
};

struct ui_node {
  scene_object* object = nullptr;
  ui_rect rect;  // canvas units
};

// The active user-interface objects in drawing order: parents before children, siblings in order,
// so a later node lies on top of an earlier one.
std::vector<ui_node> ui_draw_order(const scene& s);

// Takes pointer presses: an image marked as a raycast target, a button, an input field, or an
// object whose game component listens to the pointer (the joystick's touch area).
bool is_raycast_target(const scene_object& o);

// The strip along the top of a canvas that a banner ad takes while it shows (about 60 px of a
// 720-pixel window). Screens keep everything the player reads or presses out of it.
inline constexpr float banner_height = 90;
inline ui_rect banner_strip(const canvas_frame& c) {
  return {0, c.size.y - banner_height, c.size.x, banner_height};
}
// What the house ad's banner says, and says instead for a while after a press opened nothing.
inline constexpr const char* banner_caption = "Ad: more wild games - opens your browser";
inline constexpr const char* banner_no_browser = "No browser could be opened here";
// A press on the banner opens what it advertises, the maker's other games; false when nothing
// could be opened (no browser here, or the link was refused).
bool open_banner_ad(const engine& e);
// The strip a shown banner takes on the engine's canvas; empty (w == 0) while none shows.
ui_rect shown_banner(const engine& e);
// True when a press at this canvas point lands on the banner (an empty rect: no banner).
bool on_banner(vec2 at, const ui_rect& banner);

// The topmost raycast target under a canvas point; nullptr when none, or when the shown banner
// (shown_banner; an empty rect for none) takes the press.
scene_object* hit_test(const std::vector<ui_node>& order, vec2 at, const ui_rect& banner);

// The object whose components get the pointer events of a hit: the nearest of the hit and its
// ancestors with a component beyond the plain display ones.
scene_object* pointer_target(scene_object* hit);
// The button a hit would press: the hit itself when it is a button, else none.
scene_object* click_target(scene_object* hit);

}  // namespace prowl
