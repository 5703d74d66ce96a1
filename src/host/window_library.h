#pragma once
// The window part of `prowl` (SDL, GL, fonts) lives in a library of its own, loaded only when a
// command needs a window or a drawn frame, so headless commands start without it.
#include <filesystem>
#include <iosfwd>
#include <string>

#include "host/runtime.h"

namespace prowl {

class engine;

// What a window run did, for tests and benchmarks.
struct window_report {
  long frames = 0;  // drawn from half a second after the start to the end
  double seconds = 0;
  bool fullscreen = false;
  bool vsync = false;    // the swap waited for the display
  int samples = 0;       // multisampling of the window's frame (0: none)
  long idle_frames = 0;  // drawn at the idle rate: nobody played and nothing moved
};

struct window_options {
  runtime_options run;
  int width = 1280, height = 720;
  bool vsync = true;  // off: the frame cap alone holds the rate
  window_report* report = nullptr;
  int samples = -1;  // multisampling asked for; -1: as the quality and the renderer choose
  std::filesystem::path record;  // the session's recording is written here (empty: none)
  std::filesystem::path dump;    // the state at the end is written here (empty: none)
};

// run_window's status when no window can be opened (the reason is in `why`).
inline constexpr int no_display = 2;

// `prowl art preview`: models drawn side by side, one cell per model and coat.
struct art_preview_options {
  std::string models, clip, coats, out, content;  // models and coats comma separated
  float time = 0.3F;
  int cell_w = 480, cell_h = 320;
};

// `prowl run --headless --replay FILE`.
struct replay_options {
  std::filesystem::path file;
  std::filesystem::path content;  // empty: the installed content
  // Empty: the recorded starting profile, in memory. Else this profile file as it is, which the
  // replay saves into as a session would.
  std::filesystem::path profile;
  std::string dump_file;  // the state at the end; empty: a one-line summary on `out`
};

struct window_entry {
  // Plays the game in a resizable window from the main menu; no_display or the exit status.
  int (*run_window)(const window_options& opt, std::ostream& err, std::string& why);
  // Draws the engine's current frame offscreen at width x height into a PNG; false with a reason.
  bool (*write_screenshot)(const engine& eng, const std::string& path, std::string& why, int width,
                           int height);
  // Draws models in the game's renderer into a PNG; 0, or 1 with the reason on err.
  int (*art_preview)(const art_preview_options& opt, std::ostream& err);
  // Replays a session's recording through the front end's input rules, without a window.
  int (*replay)(const replay_options& opt, std::ostream& out, std::ostream& err);
};

// The file name of the library, and the entry symbol it exports.
inline constexpr const char* window_library_file = "prowl_window.so";
inline constexpr const char* window_entry_symbol = "prowl_window_entry";

// The window's entry: one linked into this program (see provide_window_entry), else the library
// found beside the binary or in ../lib/prowl from it. Null with the reason when neither is there.
const window_entry* window_library(std::string& why);

// A program that links the window code itself (tests, benchmarks) hands its entry here.
void provide_window_entry(const window_entry* entry);

}  // namespace prowl
