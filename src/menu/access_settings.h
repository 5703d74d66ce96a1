#pragma once
// The settings for reading and handling, on a card of their own under the menu's settings: the
// text size (three steps), reduced motion and the stick's side. Each choice is stored in the
// profile and takes effect at once; the chosen one of each row is underlined.
//
// The card's buttons are named TextSize1..3, Motion0..1 and Stick0..1 (Stick1: the stick on the
// right, for a left hand), each with a "Chosen" underline child.
#include "engine/component.h"
#include "engine/registry.h"

namespace prowl {

class AccessSettings : public component {
 public:
  void on_enable() override;
  void SelectTextSize(int step);   // 1 to 3
  void SelectMotion(int reduced);  // 0 full, 1 reduced
  void SelectStick(int right);     // 0 on the left, 1 on the right
  static void reflect(type_builder<AccessSettings>& b);

 private:
  // Underlines the chosen button of each row.
  void show();
};

}  // namespace prowl
