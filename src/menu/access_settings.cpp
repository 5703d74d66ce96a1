/*
 * Applies a choice of text size, motion or stick side by writing it to the profile, then sets the
 * card's underlines again from stored and live values. Text size and motion also go straight into
 * the engine's graphics settings, while the stick's side is only stored. on_enable sets the
 * underlines too, so opening the card shows choices made elsewhere.
 */
#include "menu/access_settings.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace prowl {

void AccessSettings::on_enable() { show(); }

void AccessSettings::SelectTextSize(int step) {
  step = std::clamp(step, 1, 3);
  profile(eng().store()).set(keys::TextSize, step);
  eng().graphics().text_scale = text_scale_for(step);
  show();
}

void AccessSettings::SelectMotion(int reduced) {
  profile(eng().store()).set(keys::ReducedMotion, reduced != 0 ? 1 : 0);
  eng().graphics().reduced_motion = reduced != 0;
  show();
}

void AccessSettings::SelectStick(int right) {
  // Read by the play screen as a level opens.
  profile(eng().store()).set(keys::LeftHanded, right != 0 ? 1 : 0);
  show();
}

void AccessSettings::show() {
  const profile p(eng().store());
  // Button numbers run on from first, so TextSize covers 1 to 3 and Motion 0 to 1; a missing
  // button or underline is skipped.
  auto mark = [this](const std::string& row, int count, int chosen, int first) {
    for (int i = first; i < first + count; ++i)
      if (scene_object* b = object().find_child(row + std::to_string(i)))
        if (scene_object* line = b->find_child("Chosen")) line->set_active(i == chosen);
  };
  mark("TextSize", 3, p.get(keys::TextSize), 1);
  // What the game does now: the page may follow the browser's wish with no choice stored.
  mark("Motion", 2, eng().graphics().reduced_motion ? 1 : 0, 0);
  mark("Stick", 2, p.get(keys::LeftHanded), 0);
}

void AccessSettings::reflect(type_builder<AccessSettings>& b) {
  b.op("SelectTextSize", &AccessSettings::SelectTextSize)
      .op("SelectMotion", &AccessSettings::SelectMotion)
      .op("SelectStick", &AccessSettings::SelectStick);
}

}  // namespace prowl
