#pragma once
// One frame of the game, the same on every front end: the desktop window and the web page each
// gather their own events, then call frame() once per displayed frame, so what a frame does
// (and the notices it shows) cannot differ between them.
#include <functional>
#include <string>
#include <vector>

#include "frontend/gl_renderer.h"
#include "frontend/ui_painter.h"

namespace prowl {

class audio_output;
class engine;
class front_end;
class runtime;
class window_ads;

// Everything drawn in one frame: the world, the interface, the overlays.
class frame_drawer {
 public:
  frame_drawer() : ui_(gl_) {}
  world_stats draw(const engine& eng, const canvas_view& view, const front_end* input,
                   const window_ads* ads);
  bool has_font() const { return ui_.has_font(); }
  // What the interface drew in the last frame (for tests that look for an icon or a look).
  const std::vector<paint_cmd>& last_paint() const { return ui_.last_paint(); }
  int last_draw_calls() const { return ui_.last_draw_calls(); }
  bool interface_unchanged() const { return ui_.unchanged(); }
  gl_renderer& renderer() { return gl_; }
  void set_notice(std::string line) { ui_.set_notice(std::move(line)); }
  bool load_fonts(const std::filesystem::path& content_dir, std::string& why) {
    return ui_.load_fonts(content_dir, why);
  }

 private:
  gl_renderer gl_;
  ui_painter ui_;
};

// What a frame steps and draws, owned by the front end.
struct frame_parts {
  runtime& game;
  front_end& input;
  frame_drawer& drawer;
  const window_ads* ads = nullptr;
  // The sound device's once-a-frame call (its volumes follow the settings); may be empty.
  std::function<void()> update_audio;
  // Hears from the view's eye; null: nothing places sounds.
  audio_output* listener = nullptr;
  // Told once of each new scene-load failure (the game goes on with the scene it has).
  std::function<void(const std::string&)> report_fault;
  std::string reported_fault;
  // A saving problem the front end meets itself (a browser refusing the page its storage); the
  // store's own problem is shown first.
  std::string device_save_problem;
};

// Steps and draws one frame of dt seconds: held keys, the sound device, the game, a new load
// failure, the listener, the save notice (up for as long as saving fails), the world and the
// interface. dt is held to 0..0.1 s: a stall (a dragged window, a hidden tab) is not a jump in
// game time.
world_stats frame(frame_parts& parts, double dt);

// What of a frame moves the game (a replay repeats only this): the held keys and the ads'
// overlays, then the game's step. dt is held as frame() holds it.
void step_frame(runtime& game, front_end& input, double dt);

}  // namespace prowl
