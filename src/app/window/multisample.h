#pragma once
// How many samples a pixel of the window's frame gets: smooth edges where the renderer has time
// for them, and a window in any case.
#include <functional>

namespace prowl {

// The samples a window asks for at a quality level: none at low quality, where the software
// renderer has no time to spare, 4 at medium and high.
int window_samples(int quality_level);

// Tries `open` with `samples`, then half as many down to 2, then none, and stops at the first that
// works: a driver that refuses multisampling still gets a window. Returns the count that worked,
// or -1 when even none failed.
int open_with_fewer_samples(int samples, const std::function<bool(int)>& open);

}  // namespace prowl
