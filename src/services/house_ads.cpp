/*
 * Queues each rewarded video's outcome for the next pump.
 */
#include "services/house_ads.h"

namespace prowl {

void house_ads::show_rewarded(std::function<void(bool)> on_closed) {
  record("rewarded");
  if (rewarded == rewarded_outcome::none) return;
  pending_.emplace_back(std::move(on_closed), rewarded == rewarded_outcome::complete);
}

void house_ads::pump() {
  // Emptied before the calls, so a callback may show another video, which waits for the next pump.
  auto due = std::move(pending_);
  pending_.clear();
  for (auto& [fn, completed] : due)
    if (fn) fn(completed);
}

}  // namespace prowl
