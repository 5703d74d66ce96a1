#pragma once
// `prowl` with no command: the window, or the headless autoplay where no display can be opened.
#include <iosfwd>

namespace prowl {

int play_default(std::ostream& out, std::ostream& err);

}  // namespace prowl
