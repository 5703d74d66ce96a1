/*
 * Enters the four shop components in the type registry, each under a string equal to its C++ class
 * name.
 */
#include "shop/register.h"

#include "shop/balance_labels.h"
#include "shop/car_selection.h"
#include "shop/level_selection.h"
#include "shop/skill_selection.h"

namespace prowl {

void register_shop_types(type_registry& r) {
  r.add<BalanceLabels>("BalanceLabels");
  r.add<CarSelectionScript>("CarSelectionScript");
  r.add<LevelSelectionScript>("LevelSelectionScript");
  r.add<SkillSelection>("SkillSelection");
}

}  // namespace prowl
