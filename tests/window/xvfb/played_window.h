#pragma once
// The game in a real window on an X server of the test process's own (Xvfb), driven as a player
// drives it: SDL key, mouse and finger events go into the window's queue, frames step in real
// time, and captured frames keep their pixels beside what the interface meant to draw, so a check
// looks at what a player sees over time rather than at one settled frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/ui_paint.h"
#include "screen/ui_layout.h"
#include "services/scratch_dir.h"
#include "window/window.h"
#include "window/window_support.h"

namespace prowl::testing {

// A rectangle of a frame's pixels, origin top left.
struct pixel_rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

struct rgb {
  int r = 0, g = 0, b = 0;
};

struct captured_frame {
  double seconds = 0;  // real seconds since the window opened
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;                          // RGBA, rows top first
  std::vector<paint_cmd> paint;                         // what the interface drew, in drawing order
  std::vector<std::pair<std::string, ui_rect>> layout;  // every drawn object's path and rect
  canvas_view view;
  ui_rect banner;  // the top banner's strip on the canvas while it shows (w 0: none)

  // An object's rectangle in this frame (empty when it was not drawn).
  pixel_rect rect_of(std::string_view path) const;
  pixel_rect to_pixels(const ui_rect& canvas_rect) const;
  rgb pixel(int x, int y) const;
  // Share of the rectangle's pixels within `tolerance` (per channel) of a colour.
  float share_near(const pixel_rect& r, rgb colour, int tolerance = 40) const;
  // Share of the rectangle's pixels far (above `tolerance` on some channel) from its commonest
  // colour: text, edges and marks drawn over a plain face.
  float ink(const pixel_rect& r, int tolerance = 48) const;
  // The paint commands of one kind whose rectangle lies inside the object's.
  std::vector<const paint_cmd*> paint_inside(std::string_view path, paint_cmd::kind k) const;
  // The first text command with exactly this string.
  const paint_cmd* text(std::string_view s) const;
  // Whether the object's texts are drawn: each text inside it covers some of its own box in its
  // own colour, on the face it is written on (a text faded out or drawn behind something is not).
  bool texts_drawn(std::string_view path, float least = 0.01F) const;
  // The last opaque box painted before a command under its centre (the face a text sits on).
  const paint_cmd* face_under(const paint_cmd& t) const;
  // The frame as a PNG, for a person to look at when a check fails.
  void save(const std::filesystem::path& file) const;
};

rgb to_rgb(const ui_color& c);

// The fixture: one X server per test process (started on first use, stopped at exit), a fresh
// profile in a scratch folder, and the game's window opened by start().
class played_window : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets a profile key before start() (the store is written and closed then).
  void preset(const std::string& key, const std::string& value);
  // A player past the first run: named, with a flag, the tutorial seen.
  void past_first_run();
  // Opens the window at the main menu and (menu: true) waits out the opening until the menu's
  // Play button takes presses.
  void start(int width = 1280, int height = 720, bool menu = true);

  // Frames in real time.
  void frames(int n);
  void play(double seconds);
  // Steps frames until done() holds; false when `seconds` of real time pass first.
  bool until(const std::function<bool()>& done, double seconds);
  bool until_shown(std::string_view path, double seconds = 10);

  // Input as the window gets it from a player.
  void key(SDL_Keycode k);  // pressed and released over two frames
  void key_down(SDL_Keycode k);
  void key_up(SDL_Keycode k);
  // A left click at the centre of a drawn object, or at a point of the window (window points).
  void click(std::string_view path);
  void click_at(float x, float y);
  // A left click at a point of the canvas (the ads' buttons are laid out there).
  void click_canvas(vec2 at);
  // A finger down, moved by (dx, dy) over `seconds`, held for `hold` seconds more, and lifted.
  void swipe(float x, float y, float dx, float dy, double seconds, double hold = 0);
  // The centre of a drawn object, in window points.
  SDL_FPoint centre_of(std::string_view path);
  // What a press at a window point lands on (null: nothing, or the banner).
  scene_object* hit_at(SDL_FPoint at);

  // Steps one frame and keeps it.
  captured_frame capture();
  // Frames captured one every `every` seconds over `seconds`.
  std::vector<captured_frame> capture_over(double seconds, double every = 0.05);
  // Writes the frame beside the test's output (build/window-frames/TEST-NAME.png) and says where.
  std::string keep(const captured_frame& f, const std::string& name);

  scene_object* find(std::string_view path);
  // Active in the scene (it and its ancestors).
  bool shown(std::string_view path);
  engine& eng() { return game_->eng(); }
  window_game& game() { return *game_; }
  double now() const;

  scratch_dir dir;
  // Set before start(): the window records its session here and dumps its end state here.
  std::filesystem::path record_file, dump_file;
  std::unique_ptr<window_game> game_;
  std::unique_ptr<leak_check_paused> paused_;

 private:
  void push_mouse(Uint32 type, float x, float y);
  std::vector<std::pair<std::string, std::string>> presets_;
  uint64_t opened_ticks_ = 0;
};

// Main menu and play paths the checks share.
inline constexpr std::string_view menu_play = "/Canvas/MainMenuItems/PlayBtn";
inline constexpr std::string_view hud_pause = "/Canvas/GameplayUI/GameplayButtons/PauseBtn";
inline constexpr std::string_view objective_ok = "/Canvas/GameplayUI/ObjectiveDialog/OkBtn";
inline constexpr std::string_view name_later = "/Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later";
inline constexpr std::string_view story_skip = "/Canvas/GameplayUI/BlackScreen/SkipStory";
inline constexpr std::string_view pause_card = "/Canvas/GameplayUI/PauseDialog";

}  // namespace prowl::testing
