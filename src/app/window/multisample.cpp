/*
 * Picks a window's multisample count and retries a refused open with halved counts, 4, 2, then 0.
 */
#include "app/window/multisample.h"

namespace prowl {

int window_samples(int quality_level) { return quality_level >= 2 ? 4 : 0; }

int open_with_fewer_samples(int samples, const std::function<bool(int)>& open) {
  for (int n = samples; n >= 2; n /= 2)
    if (open(n)) return n;
  return open(0) ? 0 : -1;
}

}  // namespace prowl
