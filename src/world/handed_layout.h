#pragma once
// The play controls for a left hand: with the profile's LeftHanded set, every control along the
// sides and bottom of the heads-up display (the stick, the pick button, the skills) is mirrored
// left to right, so the stick sits on the right and the buttons on the left. The top bar (pause)
// stays where it is.
#include "engine/component.h"
#include "engine/registry.h"

namespace prowl {

class HandedLayout : public component {
 public:
  void awake() override;
  // Mirrors the children to the given hand's side (true: the stick on the right); idempotent.
  void apply(bool left_handed);
  bool left_handed() const { return mirrored_; }

  static void reflect(type_builder<HandedLayout>& b);

 private:
  bool mirrored_ = false;
};

}  // namespace prowl
