/*
 * Passes the end of the opening animation on to MainStart, and does nothing when no menu is found.
 */
#include "menu/animation_end.h"

#include "engine/engine.h"
#include "menu/main_menu.h"

namespace prowl {

void AnimationEnd::AnimEnd() {
  if (auto* menu = eng().find_component<MainMenuScript>()) menu->MainStart();
}

void AnimationEnd::reflect(type_builder<AnimationEnd>& b) {
  b.op("AnimEnd", &AnimationEnd::AnimEnd);
}

}  // namespace prowl
