#pragma once
// How many samples a pixel of the window's frame gets: smooth edges where the renderer has time
// for them, and a window in any case.
#include <functional>
#include <string_view>

namespace prowl {

// Whether the GL renderer's name (GL_RENDERER) is a software rasterizer, which shades every
// sample on the CPU: multisampling there costs frames a second rather than a little bandwidth.
bool software_renderer(std::string_view renderer_name);

// The samples a window asks for at a quality level: none at low quality; 4 at medium and high on
// a GPU. A software renderer gets none: there 4 samples take the frame from about 30 ms to 55
// (llvmpipe, level 4), more than any quality's frame rate can give.
int window_samples(int quality_level, bool software);

// Tries `open` with `samples`, then half as many down to 2, then none, and stops at the first that
// works: a driver that refuses multisampling still gets a window. Returns the count that worked,
// or -1 when even none failed.
int open_with_fewer_samples(int samples, const std::function<bool(int)>& open);

}  // namespace prowl
