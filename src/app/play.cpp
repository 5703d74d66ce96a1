/*
 * Opens the game window and, when the window library or a display is not to be had, plays autoplay
 * levels 1 to 3 headless instead.
 */
#include "app/play.h"

#include <iostream>
#include <string>

#include "app/autoplay.h"
#include "host/window_library.h"

namespace prowl {

int play_default(const window_options& opt, std::ostream& out, std::ostream& err) {
  std::string why;
  if (const window_entry* win = window_library(why)) {
    int rc = win->run_window(opt, err, why);
    // Only no_display falls through; another status is the window session's own result.
    if (rc != no_display) return rc;
  }
  out << "prowl: no display can be opened (" << why
      << "); `prowl autoplay` and `prowl run --headless` play without one; playing the autoplay of "
         "levels 1 to 3 headless instead\n";
  autoplay_options play;
  play.first = 1;
  play.last = 3;  // a scratch profile: the player's own stays untouched
  return run_autoplay(play, out, err);
}

}  // namespace prowl
