#pragma once
// Turns SDL's events into the game's input: mouse and touch into pointer events on the topmost
// user-interface object, arrow keys and WASD into a finger dragging the joystick, Escape into the
// pause button, Enter into the confirm button of the dialog on show, typing into the focused
// input field.
#include <SDL.h>

#include <cstdint>
#include <map>

#include "app/window/ui_layout.h"

namespace prowl {

class engine;
class scene;
class window_ads;

class front_end {
 public:
  // ads may be null: no overlay takes presses.
  front_end(engine& eng, window_ads* ads);

  void resize(int width, int height) { view_ = canvas_view::fit(width, height); }
  const canvas_view& view() const { return view_; }

  void handle(const SDL_Event& e);
  // Once a frame before the engine steps: held keys drag the joystick.
  void tick(float real_seconds);

  bool quit_requested() const { return quit_; }
  // A button held down by a pointer that is still over it (it looks pressed).
  bool pressed(const scene_object& o) const;
  const scene_object* focused_field() const { return focus_; }
  bool paused_by_key() const { return paused_; }

 private:
  struct pointer {
    scene_object* target = nullptr;  // gets the pointer events
    scene_object* button = nullptr;  // pressed on release over it
    vec2 at;
  };

  void forget_scene_if_changed();
  void press(int64_t id, vec2 at);
  void move(int64_t id, vec2 at);
  void release(int64_t id, vec2 at);
  void key(SDL_Keycode k, bool down);
  void focus(scene_object* field);
  scene_object* find_button(std::initializer_list<const char*> words) const;

  engine& eng_;
  window_ads* ads_;
  canvas_view view_;
  const scene* scene_ = nullptr;
  std::map<int64_t, pointer> pointers_;
  scene_object* focus_ = nullptr;
  // Keys held: left, right, down, up.
  bool held_[4] = {false, false, false, false};
  scene_object* key_drag_ = nullptr;
  vec2 key_origin_;
  bool paused_ = false;
  bool quit_ = false;
};

}  // namespace prowl
