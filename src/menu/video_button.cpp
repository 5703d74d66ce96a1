/*
 * Brings one button up to date from the ad service, the profile and the clock.
 */
#include "menu/video_button.h"

#include <string>

#include "engine/engine.h"
#include "engine/guards.h"
#include "engine/scene_object.h"
#include "engine/ui.h"
#include "profile/profile.h"
#include "profile/video_plays.h"

namespace prowl {

void show_video_button(engine& e, scene_object* b) {
  if (!b) return;
  // Only switches the button on: one already showing stays when no video is ready, with its label
  // and press state still refreshed.
  if (e.ads().rewarded_available()) set_active(b, true);
  const int left = video_plays_left(profile(e.store()), e.clock().now_ticks());
  if (auto* t = b->get_component<text_label>()) {
    std::string text = video_button_text(left);
    if (t->text != text) t->set_text(std::move(text));
  }
  if (auto* press = b->get_component<button>()) press->interactable = left > 0;
}

}  // namespace prowl
