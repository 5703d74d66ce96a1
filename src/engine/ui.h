#pragma once
// User-interface primitives. Canvas units, origin bottom left, y up; the root canvas is the
// engine's canvas, shaped like the screen (engine/canvas.h).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace prowl {

// The longest text a label or an input field may be given by data.
inline constexpr std::size_t max_label_text_bytes = 4096;

// Where a user-interface object sits: anchored to a point of its parent's rectangle, or
// stretched between two anchors so it grows with the screen.
class rect_transform : public component {
 public:
  vec2 anchor{0.5F, 0.5F};  // in the parent's rectangle, 0..1; the lower-left one when stretched
  // Stretched: the upper-right anchor. The rectangle spans the two anchors, grown by size.
  std::optional<vec2> anchor_max;
  // Anchors in the part of the parent clear of the screen's notch and rounded corners.
  bool safe_area = false;
  vec2 pivot{0.5F, 0.5F};  // in this rectangle, 0..1
  vec2 anchored_position;  // pivot offset from the anchor point
  vec2 size{100, 100};     // stretched: added to the span of the anchors

  // This rectangle on the canvas.
  ui_rect screen_rect() const;
  // This rectangle inside its parent's: a pass over a whole tree hands each parent's rectangle
  // down instead of folding the chain again for every element.
  ui_rect rect_in(const ui_rect& parent) const;
  // The same for a given canvas, without the engine's.
  ui_rect rect_in(const ui_rect& parent, const canvas_frame& canvas) const;
  // The pivot point on the canvas (the "world position" of a user-interface object).
  vec2 world_position() const;
  void set_world_position(vec2 p);

  static void reflect(type_builder<rect_transform>& b);
};

class text_label : public component {
 public:
  std::string text;
  vec3 color{1, 1, 1};
  float font_size = 36;
  // How it is drawn, set by the content (the game writes some while it plays):
  std::string icon;      // an icon of the atlas before the text: the label shows a value
  std::string caption;   // a word on the left of the row saying what the value counts
  std::string pop_icon;  // an icon that springs up above the label as it comes in
  int count_order = 0;   // 1, 2, ...: the value counts up from zero in this turn as it comes in
  bool muted = false;    // drawn in the quiet colour: a value settled, nothing more to pay
  void set_text(std::string t) { text = std::move(t); }
  static void reflect(type_builder<text_label>& b);
};

// What an image shows, by the name the content gives it: nothing (a touch area), a panel, a
// button's face, a bar, a picture of the icon atlas, ... The loader refuses any other name.
enum class image_sprite {
  plain,   // its colour, filled from the left
  circle,  // the same, round
  touch,
  none,
  transparent,
  clear,
  menu_bg,
  field,  // nothing drawn (a touch area, a backdrop)
  intro,
  loading,
  chest_bg,
  panel,
  tutorial,
  button,
  bar,
  bar_bg,
  lock,
  padlock,
  dot,
  stick_base,
  stick,
  minimap,
  hurt,
  underline,
  row,
  toast,
  plate,
  // Pictures of the icon atlas, each drawn as the icon of its name (coin: the cash icon).
  flag1,
  flag2,
  flag3,
  flag4,
  flag5,
  flag6,
  question,
  coin,
  chest,
  tick,
  hourglass,
  hand,
  star,
  star_empty,
  env1,
  env2,
  env3,
};
// The name the content writes (and, for a picture, its icon's).
const char* sprite_name(image_sprite s);

// An image; the fill runs from 0 to 1 and the setter keeps it there.
class bar_image : public component {
 public:
  image_sprite sprite = image_sprite::plain;
  vec3 color{1, 1, 1};
  bool raycast_target = true;  // takes touches, so it blocks what lies under it
  float alpha = 1;             // 0 clear to 1 opaque; the loader keeps it in range
  float fill() const { return fill_; }
  void set_fill(float f);
  static void reflect(type_builder<bar_image>& b);

 private:
  float fill_ = 1;
};

// A button's part on its screen: the action the screen is about, a way elsewhere, or closing
// and cancelling.
enum class button_role { primary, secondary, danger };
// A face with its caption; a round skill button (the icon, a refill shade); a level's medallion.
enum class button_shape { face, round, medallion };

// One step of a click: run an operation of a component with a fixed argument, or switch an
// object on or off.
struct button_binding {
  component* target = nullptr;
  const op_info* op = nullptr;
  op_arg arg;
  scene_object* object = nullptr;  // for set_active bindings
  bool active = false;
};

class button : public component {
 public:
  bool interactable = true;
  // Drawn as shut while still taking presses: the press can then say why it does nothing.
  bool dimmed = false;
  std::vector<button_binding> on_click;
  std::string sound;  // a clip heard on each click; empty: none
  // How it is drawn, set by the content:
  button_role role = button_role::secondary;
  button_shape shape = button_shape::face;
  std::string icon;        // an icon of the atlas before the caption (the game may change it)
  bool icon_only = false;  // the icon alone says it: the caption is left out
  bool floats = false;     // kept beside a dialog's card, over the dimmed ground (Close, Back)
  // Written by the game: the medallion of the level the player is on.
  bool current = false;
  // Listeners added by code run after the data bindings.
  void add_listener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  // Runs the bindings in order (whether or not the button could be pressed by a finger).
  void invoke_click();
  static void reflect(type_builder<button>& b);

 private:
  std::vector<std::function<void()>> listeners_;
};

class input_field : public component {
 public:
  std::string text;
  int character_limit = 0;  // 0: no limit
  bool interactable = true;
  // Sets the text as typing would, cut to the limit.
  void set_text(std::string t);
  static void reflect(type_builder<input_field>& b);
};

}  // namespace prowl
