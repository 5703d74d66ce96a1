#pragma once
// `prowl autoplay [--levels A-B] [--seed N] [--profile PATH]`: a bot that plays the real game by
// touch alone, from the main menu of a fresh profile: the first run, the tutorial, then each level
// in turn. It taps buttons where they are drawn (a touch lands on the topmost thing that takes
// it), drags the joystick and presses the pick button, and decides from what a player sees: the
// positions of the objects in view, the labels and which dialogs are open.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/player_model.h"
#include "engine/canvas.h"
#include "engine/math.h"
#include "profile/counts.h"

namespace prowl {

class scene;
class scene_object;

struct autoplay_options {
  int first = 1, last = counts::levels;  // levels that must be completed
  uint64_t seed = 7;
  std::filesystem::path profile;  // must not exist yet; empty: a profile in memory only
  std::filesystem::path content;  // empty: the installed content
  double frame_time = 1.0 / 30.0;
  double level_timeout = 300;            // simulated seconds one attempt at a level may take
  int attempts = 3;                      // tries per level before the run stops
  const player_model* player = nullptr;  // null: the perfect bot, which sees everything at once
};

struct level_outcome {
  int level = 0;
  bool completed = false;
  int attempts = 0;
  double seconds = 0;  // simulated, of the successful (or last) attempt
  int kills = 0;
  std::string health;          // the health label at the end, as shown
  int cash = 0, diamonds = 0;  // balances after the level
  int total_levels = 0;        // "totalLevels" stored after the level
  bool den_open = false;       // level 9: the den stood open when the level ended
};

// The object a finger at canvas point `p` lands on: the last drawn object there that takes
// touches (an active button, an image that takes touches, an input field); null when none does,
// or when a shown banner takes the touch.
scene_object* touch_target(const scene& s, vec2 p, const ui_rect& banner);

// Plays levels 1 to `last` (a fresh profile reaches a level only through the ones before it) and
// prints one line per level and a summary. Returns 0 when every level from `first` to `last` was
// completed and each completion advanced the stored progress, 1 otherwise (also when the game
// could not start).
int run_autoplay(const autoplay_options& opt, std::ostream& out, std::ostream& err,
                 std::vector<level_outcome>* outcomes = nullptr);

// One try at one level from a profile that stands at it (the tutorial done, the level unlocked
// and chosen, the stored defaults otherwise), played by `player` (null: the perfect bot).
struct trial_options {
  int level = 1;
  const player_model* player = nullptr;
  uint64_t seed = 1;
  std::filesystem::path content;  // empty: the installed content
  double frame_time = 1.0 / 30.0;
  double level_timeout = 400;  // simulated seconds before the try counts as lost
};

struct trial_result {
  bool won = false;
  bool timed_out = false;
  double seconds = 0;     // simulated play, from the briefing's dismissal to the end
  float health_left = 0;  // at the end, as a share of full health
  int hits = 0;           // blows the cheetah took
  std::string error;      // the game could not start or run; nothing else holds then
};

trial_result play_trial(const trial_options& opt);

// The whole campaign as a --levels range ("1-20" for twenty levels).
std::string every_level();

// Registers `autoplay`; it runs inside parse() and ends it with its exit status.
CLI::App* add_autoplay_command(CLI::App& app);

}  // namespace prowl
