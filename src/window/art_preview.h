#pragma once
// Models drawn in the game's own renderer, offscreen, one cell per model and coat side by side,
// so an artist sees a model without Blender (`prowl art preview`).
#include <iosfwd>

#include "host/window_library.h"

namespace prowl {

int run_art_preview(const art_preview_options& opt, std::ostream& err);

}  // namespace prowl
