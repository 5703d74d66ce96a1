#pragma once
// Keeps every label that shows a balance on the stored balance, whichever screen or purchase
// changed it: a counter that shows a stale balance is plainly wrong. When a balance rises, a
// short "+50" shows beside it for a moment, whatever paid it.
#include <limits>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/scene_object.h"

namespace prowl {

class BalanceLabels : public component {
 public:
  std::vector<scene_object*> Cash;         // labels that show the cash balance
  std::vector<scene_object*> Diamonds;     // labels that show the diamond balance
  std::vector<scene_object*> CashGain;     // where "+N" shows as the cash rises
  std::vector<scene_object*> DiamondGain;  // the same for diamonds
  float GainSeconds = 1.5F;                // how long a gain stays, in real time

  // After every update of the frame, so a purchase shows on the frame it is made.
  void late_update() override;

  static void reflect(type_builder<BalanceLabels>& b);

 private:
  struct gain {
    int last = std::numeric_limits<int>::min();  // unknown until the first frame
    int shown = 0;
    double until = 0;
  };
  void follow(gain& g, int value, const std::vector<scene_object*>& marks);
  gain cash_, diamonds_;
};

}  // namespace prowl
