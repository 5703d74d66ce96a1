#pragma once
// Keeps every label that shows a balance on the stored balance, whichever screen or purchase
// changed it: a counter that shows a stale balance is plainly wrong.
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/scene_object.h"

namespace prowl {

class BalanceLabels : public component {
 public:
  std::vector<scene_object*> Cash;      // labels that show the cash balance
  std::vector<scene_object*> Diamonds;  // labels that show the diamond balance

  // After every update of the frame, so a purchase shows on the frame it is made.
  void late_update() override;

  static void reflect(type_builder<BalanceLabels>& b);
};

}  // namespace prowl
