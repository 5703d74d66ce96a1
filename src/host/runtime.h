#pragma once
// One running game: the services of this machine and the engine with the content's build list.
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/link_launcher.h"
#include "services/sqlite_store.h"

namespace prowl {

struct runtime_options {
  std::filesystem::path profile;  // empty: the user's data folder
  std::filesystem::path content;  // empty: the installed content folder
  uint64_t seed = 0;
  uint64_t clock_ticks = 0;  // 0: the system clock's reading at start
  bool open_links = false;   // hand store links to the desktop's opener
  bool echo_log = false;
  ad_service* ads = nullptr;      // null: the embedded house ads (the window brings its own)
  audio_output* audio = nullptr;  // null: nothing is heard
  link_opener* links = nullptr;   // null: the embedded launcher (the browser brings its own)
};

// Thrown when another session holds the profile (the store has told the player which one): a
// game played on a profile it cannot save would only look like progress.
struct profile_in_use : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The folder the running binary is in (empty when it cannot be told).
std::filesystem::path binary_dir();

// The content folder: PROWL_CONTENT when set, else the one installed beside the binary
// (../share/prowl/content from it), else content/ next to it (a build folder links it there).
std::filesystem::path default_content_dir();

// The clock moves with the frames (unscaled time) from its start reading, plus any jumps; a
// headless run with the same start gives the same readings.
class frame_clock final : public local_clock {
 public:
  explicit frame_clock(uint64_t start) : start_(start) {}
  uint64_t now_ticks() const override {
    // Signed offset added with wrap-around, so a clock set back before its start still reads.
    auto delta = static_cast<int64_t>(
        std::llround((elapsed_ + jumps_) * static_cast<double>(ticks_per_second)));
    return start_ + static_cast<uint64_t>(delta);
  }
  uint64_t start_ticks() const { return start_; }
  void set_elapsed(double seconds) { elapsed_ = seconds; }
  void jump(double seconds) { jumps_ += seconds; }

 private:
  uint64_t start_;
  double elapsed_ = 0, jumps_ = 0;
};

class runtime {
 public:
  explicit runtime(const runtime_options& opt);
  ~runtime();

  // Unloads the scene and commits; true when every change of the session reached the file and
  // the file takes writes (or the profile lives in memory). When not, the store has said why on
  // stderr. Runs once.
  bool close();

  engine& eng() { return *engine_; }
  sqlite_store& store() { return *store_; }
  house_ads& ads() { return ads_; }
  analytics_sink& analytics() { return *analytics_; }
  link_launcher& links() { return *links_; }
  memory_log& log() { return log_; }
  frame_clock& clock() { return *clock_; }
  graphics_settings& graphics() { return graphics_; }
  // The shared random generator's seed (a recording names it).
  uint64_t seed() const { return seed_; }
  // The drawing settings as the profile holds them: quality, text size, reduced motion.
  void read_settings();
  // Steps one frame and keeps the clock with it.
  void step(double frame_seconds);

 private:
  memory_log log_;
  uint64_t seed_;
  std::unique_ptr<sqlite_store> store_;
  std::unique_ptr<frame_clock> clock_;
  random_source random_;
  house_ads ads_;
  std::unique_ptr<analytics_sink> analytics_;
  std::unique_ptr<link_launcher> links_;
  graphics_settings graphics_;
  std::unique_ptr<engine> engine_;
  bool closed_ = false;
  bool saved_ = true;
};

}  // namespace prowl
