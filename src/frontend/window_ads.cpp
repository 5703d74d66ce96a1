/*
 * Keeps at most one full-screen ad up and reports how rewarded videos ended. A show call starts
 * the overlay, its buttons appear according to shown_for_, and a press on one ends it through
 * finish. Results wait in due_ until pump delivers them.
 */
#include "frontend/window_ads.h"

namespace prowl {

void window_ads::show_banner_top() {
  record("banner_top");
  banner_ = true;
}

void window_ads::show_interstitial() {
  // Recorded before the check, so calls() also lists requests turned down because an overlay is
  // up.
  record("interstitial");
  if (showing_ != overlay::none) return;
  showing_ = overlay::interstitial;
  shown_for_ = 0;
}

void window_ads::show_rewarded(std::function<void(bool)> on_closed) {
  record("rewarded");
  if (showing_ != overlay::none) {
    // One overlay at a time: a second video request closes at once, not completed.
    due_.emplace_back(std::move(on_closed), false);
    return;
  }
  showing_ = overlay::rewarded;
  shown_for_ = 0;
  on_closed_ = std::move(on_closed);
}

ui_rect window_ads::close_button() const {
  bool shown = (showing_ == overlay::interstitial && shown_for_ >= close_after) ||
               (showing_ == overlay::rewarded && shown_for_ >= video_length);
  const ui_rect safe = canvas_.safe_rect();
  return shown ? ui_rect{safe.x + safe.w - 160, safe.y + safe.h - 160, 120, 120} : ui_rect{};
}

ui_rect window_ads::skip_button() const {
  return showing_ == overlay::rewarded && shown_for_ < video_length
             ? ui_rect{canvas_.safe_rect().x + canvas_.safe_rect().w - 360,
                       canvas_.safe_rect().y + 60, 300, 110}
             : ui_rect{};
}

bool window_ads::press(vec2 p) {
  if (showing_ == overlay::none) return false;
  // A rewarded video's close button appears only once its 5 seconds have run, so closing it means
  // completed.
  if (ui_rect c = close_button(); c.w > 0 && c.contains(p))
    finish(showing_ == overlay::rewarded);
  else if (ui_rect s = skip_button(); s.w > 0 && s.contains(p))
    finish(false);
  return true;  // the overlay covers the screen: nothing under it is touched
}

void window_ads::finish(bool completed) {
  if (showing_ == overlay::rewarded) due_.emplace_back(std::move(on_closed_), completed);
  on_closed_ = nullptr;
  showing_ = overlay::none;
  shown_for_ = 0;
}

void window_ads::pump() {
  // The list is taken out first, so a callback that asks for another video can add to due_ without
  // disturbing this loop.
  auto due = std::move(due_);
  due_.clear();
  for (auto& [fn, completed] : due)
    if (fn) fn(completed);
}

}  // namespace prowl
