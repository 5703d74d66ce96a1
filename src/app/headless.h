#pragma once
// The headless runner: loads a scene, steps fixed frames and reads one command a line.
//
//   frames N | wait SECONDS | click PATH | call PATH COMPONENT OPERATION [ARG]
//   press PATH X Y | drag PATH X Y | release PATH | point PATH|none | type PATH TEXT
//   move PATH X Y Z
//   activate PATH 0|1 | clock +SECONDS | ads interstitial on|off
//   ads rewarded complete|skip|none | ads cap SECONDS | ads banner on|press | dump
//   screenshot FILE.png [W H]
//
// `ads cap` sets the interstitials' frequency cap (180 s of play by default; 0 shows every one).
// `ads banner on` shows the top banner, which then takes the clicks on its strip; `ads banner
// press` presses it (it opens the maker's other games, or says that nothing could be opened).
// `point` rests the pointer on an object, as a mouse over it would (a screen may describe it).
//
// A PATH is `/`-separated object names from the scene root; `#N` is child N. A word with spaces
// goes in double quotes. Blank lines and lines starting with '#' are skipped.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "host/runtime.h"

namespace prowl {

// A script's bounds: frames a single `frames` or `wait` may step (46 hours at 60 a second, about
// ten seconds of a machine's time), and the seconds a frame may last.
inline constexpr int64_t max_script_frames = 10'000'000;
inline constexpr double min_frame_time = 1e-4;
inline constexpr double max_frame_time = 1.0;

struct headless_options {
  runtime_options run;
  std::string scene = "0";  // build index or name
  double frame_time = 1.0 / 60.0;
  std::string dump_file;               // empty: standard output
  std::string script_name = "script";  // names the script in its errors
};

// Runs a script. Exit status: 0 done, 1 the game could not start (profile, content, scene),
// 2 a frame time outside min_frame_time..max_frame_time, 3 a script error (one line on `err`:
// SCRIPT:LINE: what is wrong).
int run_headless(const headless_options& opt, std::istream& script, std::ostream& out,
                 std::ostream& err);

}  // namespace prowl
