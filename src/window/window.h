#pragma once
// The window: SDL2 with an OpenGL ES 2.0 context, the frame drawn from the renderer and the user
// interface painter, the game played from the main menu; also offscreen frames for screenshots.
#include <SDL.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/frame.h"
#include "frontend/frame_pacer.h"
#include "host/runtime.h"
#include "host/window_library.h"

namespace prowl {

class engine;
class front_end;
class sdl_audio;
class session_recorder;
class window_ads;

// A window with a current GL ES 2.0 context, hidden until shown. offscreen: SDL's offscreen video
// driver (a software GL through EGL), for screenshots and tests. samples: multisampling asked
// for, with fewer and then none when the driver refuses.
class gl_window {
 public:
  static std::unique_ptr<gl_window> open(const char* title, int width, int height, bool offscreen,
                                         std::string& why, int samples = 0);
  ~gl_window();
  gl_window(const gl_window&) = delete;
  gl_window& operator=(const gl_window&) = delete;
  void drawable_size(int& w, int& h) const;
  // Drawable pixels per window point: above 1 on high-density screens.
  float pixels_per_point() const;
  // Borderless full screen on or off; returns whether it is on now.
  bool set_fullscreen(bool on);
  bool fullscreen() const;
  // The game's own icon on the window's title bar and task switcher.
  void set_icon();
  SDL_Window* sdl() const { return window_; }
  void show() { SDL_ShowWindow(window_); }
  void make_current() { SDL_GL_MakeCurrent(window_, context_); }
  // Samples per pixel of the frame (0: none).
  int samples() const { return samples_; }
  // The GL is a software rasterizer (see software_renderer).
  bool software() const { return software_; }

 private:
  gl_window() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  int samples_ = 0;
  bool software_ = false;
};

// The pixels of the current frame, rows top first, RGBA.
std::vector<uint8_t> read_frame(int width, int height);

// Draws the engine's current frame offscreen (1280x720 unless a size is given) and writes it as a
// PNG. False with a reason when no offscreen context can be made or the file cannot be written.
bool write_screenshot(const engine& eng, const std::string& path, std::string& why,
                      int width = 1280, int height = 720);

// The game in its window from the main menu, one frame at a time: run_window loops over it, and
// the window tests drive it frame by frame with the SDL events a player's keys and mouse make.
class window_game {
 public:
  // Null when no window can be opened (status no_display, the reason in `why`) or the game cannot
  // start (status 1, the reason on err).
  static std::unique_ptr<window_game> open(const window_options& opt, std::ostream& err,
                                           std::string& why, int& status);
  ~window_game();
  window_game(const window_game&) = delete;
  window_game& operator=(const window_game&) = delete;

  // Where content load failures met in play are written.
  void report_to(std::ostream& err) { err_ = &err; }
  // One frame: the events, the held keys, the engine's step, the drawing and the swap. capture:
  // the frame's pixels are kept (pixels()). False once the player has quit.
  bool frame(bool capture = false);
  // The last captured frame, rows top first, RGBA, drawable_width() x drawable_height().
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  int drawable_width() const { return width_; }
  int drawable_height() const { return height_; }
  // Writes the report, the recording's end and the dump (when asked for) and closes the game: its
  // exit status. Runs once.
  int close();

  engine& eng();
  runtime& game() { return *rt_; }
  front_end& input() { return *input_; }
  frame_drawer& drawer() { return *drawer_; }
  window_ads& ads() { return *ads_; }
  gl_window& window() { return *win_; }

 private:
  window_game();
  void fit();

  window_options opt_;
  std::unique_ptr<gl_window> win_;
  std::unique_ptr<window_ads> ads_;
  std::unique_ptr<sdl_audio> audio_;
  std::unique_ptr<runtime> rt_;
  std::unique_ptr<session_recorder> recorder_;
  std::unique_ptr<frame_drawer> drawer_;
  std::unique_ptr<front_end> input_;
  frame_pacer pacer_{60};
  std::ostream* err_ = nullptr;
  bool told_record_problem_ = false;
  std::optional<int> closed_;
  int width_ = 0, height_ = 0;
  Uint64 last_ = 0;
  frame_pacer::clock::time_point last_input_ = frame_pacer::clock::now();
  long idle_frames_ = 0;
  frame_pacer::clock::time_point settled_;
  std::optional<frame_pacer::clock::time_point> started_;
  long frames_ = 0;
  std::unique_ptr<frame_parts> parts_;
  std::vector<uint8_t> pixels_;
};

// Plays the game in a resizable window from the main menu. Returns no_display (with the reason in
// `why`) when no window can be opened, else the exit status.
int run_window(const window_options& opt, std::ostream& err, std::string& why);

// This code's entry, for programs that link the window code (see provide_window_entry).
const window_entry* linked_window_entry();

}  // namespace prowl
