#pragma once
// `prowl` with no command: the window, or the headless autoplay where no display can be opened.
#include <iosfwd>

#include "host/window_library.h"

namespace prowl {

int play_default(const window_options& opt, std::ostream& out, std::ostream& err);

}  // namespace prowl
