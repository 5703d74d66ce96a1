#pragma once
// The hook at the end of the main menu's opening animation: runs the menu set-up.
#include "engine/component.h"
#include "engine/registry.h"

namespace prowl {

class AnimationEnd : public component {
 public:
  void AnimEnd();

  static void reflect(type_builder<AnimationEnd>& b);
};

}  // namespace prowl
