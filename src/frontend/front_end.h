#pragma once
// The game's input rules, shared by every front end: pointer presses (mouse and touch) go to the
// topmost user-interface object, arrow keys and WASD drag the joystick as a finger would in play
// and move the focus between buttons everywhere else, Escape and Enter press the buttons a player
// expects, typing goes to the focused input field. Front ends
// translate their own events (SDL, the browser) into these calls; nothing here needs a window.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/key_help.h"
#include "screen/ui_layout.h"

namespace prowl {

class engine;
class scene;
class session_recorder;
class window_ads;

// The keys the game reacts to; anything else is `other`. Esc leaves the topmost panel or dialog
// by its back button, pauses in play and asks whether to quit at the main menu; Enter presses the
// topmost dialog's default button; Space or E picks; 1 to 5 press the skills; F1 or "?" shows the
// keys. While an ad covers the screen no key or press reaches the game.
enum class key {
  other,
  left,
  right,
  up,
  down,
  a,
  d,
  s,
  w,
  e,
  space,
  escape,
  enter,
  backspace,
  f1,
  question,
  fullscreen,  // the front end's own shortcut (F11 or Alt+Enter on a desktop)
  digit1,
  digit2,
  digit3,
  digit4,
  digit5,
};

// A game controller's buttons in the standard layout (the desktop's SDL and the page's Gamepad
// API both name them so).
enum class pad_button {
  a,
  b,
  x,
  y,
  back,
  start,
  left_shoulder,
  right_shoulder,
  dpad_up,
  dpad_down,
  dpad_left,
  dpad_right,
};

// 0 left, 1 right, 2 down, 3 up; -1 for keys that do not steer.
int direction_of(key k);
// What a device keeps clear along each edge (a notch, round corners, a home bar), in points.
struct safe_insets {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// The letter keys, which type into a focused field instead.
bool is_letter(key k);

class front_end {
 public:
  // ads may be null: no overlay takes presses.
  front_end(engine& eng, window_ads* ads);

  // The drawable's size in pixels, and how many pixels one window point covers (above 1 on
  // high-density screens, where pointer positions arrive in points). The engine's canvas (and
  // the ads' overlay) take the window's shape, so the interface fills it edge to edge. A device
  // that says what it keeps clear widens the canvas's safe area to it.
  void resize(int width, int height, float pixels_per_point = 1, safe_insets device = {});
  const canvas_view& view() const { return view_; }
  float pixels_per_point() const { return pixels_per_point_; }

  // Pointers in window points, origin top left. The mouse is one pointer, each finger another.
  static constexpr int64_t mouse = -1;
  // A fingertip covers more than a small button: a touch that lands on no button presses the
  // nearest one whose rect, grown to this many points square, holds it (48, so a button whose
  // neighbour or the banner takes a little of it still keeps 44).
  static constexpr float min_touch_points = 48;
  // The button a touch at this window point would press, or null.
  const scene_object* touch_button_at(float x, float y) const;
  void pointer_down(int64_t id, float x, float y);
  void pointer_move(int64_t id, float x, float y);
  void pointer_up(int64_t id, float x, float y);
  // repeat: the system's auto-repeat of a held key.
  void key_down(key k, bool repeat = false);
  void key_up(key k);
  void text(std::string_view utf8);
  void request_quit();
  // A controller plays as the keys do: the left stick and the d-pad run, A presses the topmost
  // dialog's default button or else picks, B goes back, Start pauses in play, X, Y, the left and
  // right shoulders and Back press skills 1 to 5. The stick is x and y in -1..1, y down.
  void pad_down(pad_button b);
  void pad_up(pad_button b);
  void pad_stick(float x, float y);

  // Once a frame before the engine steps: held keys drag the joystick.
  void tick(float real_seconds);

  bool quit_requested() const { return quit_; }
  // A button held down by a pointer that is still over it (it looks pressed).
  bool pressed(const scene_object& o) const;
  // Every button that looks pressed now.
  std::vector<const scene_object*> pressed_buttons() const;
  // The button under the mouse while no button is held (it looks raised); null on touch.
  const scene_object* hovered() const { return pointers_.empty() ? hover_ : nullptr; }
  const scene_object* focused_field() const { return focus_; }
  // The button (or input field) the keys' focus is on: shown from the first arrow, d-pad or stick
  // push off play until the mouse or a finger is used; null otherwise.
  const scene_object* focused_button() const { return keys_focus_ ? focus_button_ : nullptr; }
  // Where the focus goes from a button of the panel on top when pushed a way (0 left, 1 right,
  // 2 down, 3 up): the nearest button that way (no further off to the side than ahead), the side
  // counting three times; null when there is none.
  scene_object* focus_neighbour(const scene_object& at, int dir) const;
  // The front end turns the system's text input on while this holds.
  bool wants_text() const { return focus_ != nullptr; }

  // The overlays the front end shows itself, over everything but the ads.
  bool help_shown() const { return help_; }
  bool quit_question_shown() const { return quit_question_; }
  ui_rect quit_yes_button() const;  // canvas units
  ui_rect quit_no_button() const;
  // Key and action lines of the help.
  static const std::vector<std::pair<std::string, std::string>>& key_help() {
    return prowl::key_help();
  }
  // What the top banner says now: its caption, or for a few seconds after a press on it that
  // opened nothing, that no browser could be opened.
  const char* banner_text() const;
  // Whether full screen was asked to toggle since the last call.
  bool take_fullscreen_toggle() { return std::exchange(fullscreen_request_, false); }

  // Every input a front end hands these rules from now on is recorded (null: none is).
  void record_to(session_recorder* r) { recorder_ = r; }
  session_recorder* recorder() const { return recorder_; }

 private:
  // Counts the calls in progress: only a front end's own call (depth 0) is recorded, not the
  // calls the rules make of themselves (a pad button pressing its key), which a replay's own
  // rules make again.
  struct call_depth {
    explicit call_depth(int& d) : d_(d) { ++d_; }
    ~call_depth() { --d_; }
    call_depth(const call_depth&) = delete;
    call_depth& operator=(const call_depth&) = delete;
    int& d_;
  };
  session_recorder* outside_call() const { return depth_ == 0 ? recorder_ : nullptr; }
  session_recorder* recorder_ = nullptr;
  int depth_ = 0;

  // The key a pad button stands for now (A depends on what the screen offers).
  key key_for(pad_button b) const;
  std::array<key, 12> pad_held_{};  // the key each button pressed, released with it
  std::array<bool, 4> stick_held_{};
  struct pointer {
    scene_object* target = nullptr;  // gets the pointer events
    scene_object* button = nullptr;  // pressed on release over it
    vec2 at;
    bool touch = false;
  };

  // The usable buttons of the panel on top, in drawing order (topmost last); with `fields`, its
  // input fields too.
  std::vector<scene_object*> top_panel_buttons(bool fields = false) const;
  // Whether the arrows steer the cheetah: a finger on the stick's middle would reach it.
  bool steering() const;
  // Keeps the focus on something of the panel on top: a dialog that comes up takes it to its
  // default button (or its first, top left). False when the panel has nothing to focus.
  bool keep_focus();
  // Moves the focus to the nearest button the way of a direction (0 left, 1 right, 2 down, 3 up).
  void move_focus(int dir);
  void set_focus_button(scene_object* o);
  // The topmost button of that panel named by one of the words, in order of preference.
  scene_object* topmost_button(std::span<const std::string_view> words) const;
  // A heads-up button by name while play's heads-up display is on top; "pause" the pause button.
  scene_object* play_button(std::string_view name) const;
  bool at_main_menu() const;
  bool ad_on_show() const;
  bool overlay_press(vec2 at);
  void end_pointers();

  vec2 to_canvas(float x, float y) const;
  // A button's rect grown to the smallest touch target (canvas units).
  ui_rect touch_target(const ui_rect& r) const;
  // What a press at `at` hits; a touch also takes a near button (min_touch_points).
  scene_object* hit_at(const std::vector<ui_node>& order, vec2 at, bool touch) const;
  void forget_scene_if_changed();
  void press(int64_t id, vec2 at);
  void move(int64_t id, vec2 at);
  void release(int64_t id, vec2 at);
  void focus(scene_object* field);

  engine& eng_;
  window_ads* ads_;
  canvas_view view_;
  float pixels_per_point_ = 1;
  const scene* scene_ = nullptr;
  std::map<int64_t, pointer> pointers_;
  scene_object* focus_ = nullptr;
  scene_object* hover_ = nullptr;
  scene_object* focus_button_ = nullptr;
  bool keys_focus_ = false;  // the keys or a pad steer the menus: the focus shows
  // Keys held: left, right, down, up.
  bool held_[4] = {false, false, false, false};
  scene_object* key_drag_ = nullptr;
  vec2 key_origin_;
  bool help_ = false;
  bool quit_question_ = false;
  bool fullscreen_request_ = false;
  float banner_note_left_ = 0;  // real seconds the banner's "no browser" note still shows
  bool quit_ = false;
};

}  // namespace prowl
