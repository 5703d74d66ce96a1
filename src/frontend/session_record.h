#pragma once
// A session's recording: the seed, the clock's start and the starting profile, then every input a
// front end handed the input rules and every frame's length, one record a line. The game is
// deterministic given those, so a headless replay of the file reaches the state the session
// reached: a bug report is one file.
//
//   prowl-recording 1                 the format and its version
//   game VERSION                      the game that wrote it (told, not checked)
//   seed N | clock TICKS              the random generator's seed, the local clock at the start
//   profile int|float|text KEY VALUE  the starting profile, one key a line
//   size W H PIXELS-PER-POINT [L T R B]  the drawable's size (at the start and on every change),
//                                     and the device's safe insets in points when it has them
//   down|move|up ID X Y               a pointer in window points (ID -1 the mouse)
//   key-down KEY 0|1 | key-up KEY     a key (1: the system's repeat)
//   text "TEXT"                       typed text
//   pad-down BUTTON | pad-up BUTTON | stick X Y   a game controller
//   fullscreen 0|1                    the window went full screen or back (a profile setting)
//   quit                              the player asked to quit
//   frame SECONDS                     a frame of that length: the inputs above it come first
//   end                               the session closed
//
// Texts are in double quotes with spaces, quotes, '%' and bytes outside printable ASCII written
// as %XX. A frame's records reach the file (flushed) as the frame starts, so a session ended by a
// signal or a crash keeps every frame it played.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/front_end.h"
#include "host/window_library.h"

namespace prowl {

class runtime;

inline constexpr int recording_version = 1;

// The names a recording gives keys and controller buttons.
std::string_view key_name(key k);
std::string_view pad_button_name(pad_button b);

class session_recorder {
 public:
  // Kept in memory (the page hands it to the player as a download).
  session_recorder() = default;
  // Written to a file as the session runs; null with the reason when it cannot be created.
  static std::unique_ptr<session_recorder> to_file(const std::filesystem::path& file,
                                                   std::string& why);
  ~session_recorder();
  session_recorder(const session_recorder&) = delete;
  session_recorder& operator=(const session_recorder&) = delete;

  // The header: the seed, the clock's start reading and the profile as the session found it.
  // Called once the runtime is made and before its first scene opens.
  void start(runtime& rt);

  void resize(int width, int height, float pixels_per_point, const safe_insets& device);
  void pointer(char what, int64_t id, float x, float y);  // what: 'd'own, 'm'ove or 'u'p
  void key_down(key k, bool repeat);
  void key_up(key k);
  void text(std::string_view utf8);
  void pad_down(pad_button b);
  void pad_up(pad_button b);
  void pad_stick(float x, float y);
  void fullscreen(bool on);
  void quit();
  // A frame of `seconds` starts: it and the inputs before it are written out.
  void frame(double seconds);
  // The session closed: the end record. Nothing is recorded after it.
  void finish();

  // Everything recorded so far (a memory recording; a file's holds what was not yet written).
  const std::string& held() const { return buf_; }
  long frames() const { return frames_; }
  // Why the file stopped taking records (empty while it takes them).
  const std::string& problem() const { return problem_; }

 private:
  void line(const std::string& l);
  void flush();

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  std::string buf_;
  std::string problem_;
  long frames_ = 0;
  bool finished_ = false;
};

// Percent-encoding of texts in a recording, and its reverse (false on a malformed text).
std::string quote_text(std::string_view s);
bool unquote_text(std::string_view s, std::string& out);

// `prowl run --headless --replay FILE`: the recorded session played again through the same input
// rules and frame steps, without a window. 0 done, 1 the file cannot be read or the game cannot
// start, 3 a bad record (FILE:LINE: what is wrong, on err). A recording cut off mid-record (a
// crash) is replayed to its last whole record.
int run_replay(const replay_options& opt, std::ostream& out, std::ostream& err);

}  // namespace prowl
