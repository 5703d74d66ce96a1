/*
 * Picks how many samples to ask for, then settles for what the driver accepts.
 */
#include "frontend/multisample.h"

namespace prowl {

bool software_renderer(std::string_view name) {
  for (std::string_view soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (name.find(soft) != std::string_view::npos) return true;
  return false;
}

int window_samples(int quality_level, bool software) {
  return quality_level >= 2 && !software ? 4 : 0;
}

int open_with_fewer_samples(int samples, const std::function<bool(int)>& open) {
  // Given 4, this tries 4 and 2; given 0, the loop is skipped.
  for (int n = samples; n >= 2; n /= 2)
    if (open(n)) return n;
  return open(0) ? 0 : -1;
}

}  // namespace prowl
