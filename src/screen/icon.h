#pragma once
// The game's icon, drawn here rather than taken from anywhere: a cheetah's spotted head on a
// round savanna-gold badge. The window shows it; the build writes it as the installed PNG.
#include <cstdint>
#include <vector>

namespace prowl {

// size x size RGBA pixels, rows top first.
std::vector<uint8_t> draw_icon(int size);

}  // namespace prowl
