#pragma once
// The hook at the end of the main menu's opening animation: runs the menu set-up.
#include "engine/component.h"
#include "engine/registry.h"

namespace prowl {

class AnimationEnd : public component {
 public:
  void AnimEnd();  // the opening animation ended: the menu sets itself up

  static void reflect(type_builder<AnimationEnd>& b);
};

}  // namespace prowl
