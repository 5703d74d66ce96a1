/*
 * Reads both balances from the store on every late update and calls set_text only on labels whose
 * text differs, so an unchanged balance costs one comparison per label.
 */
#include "shop/balance_labels.h"

#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "profile/profile.h"

namespace prowl {

namespace {

// Null entries and objects without a text_label are skipped.
void show(const std::vector<scene_object*>& labels, int value) {
  const std::string text = std::to_string(value);
  for (scene_object* o : labels)
    if (auto* t = o ? o->get_component<text_label>() : nullptr; t && t->text != text)
      t->set_text(text);
}

}  // namespace

void BalanceLabels::late_update() {
  profile p(eng().store());
  show(Cash, p.get(keys::Cash));
  show(Diamonds, p.get(keys::Diamond));
}

void BalanceLabels::reflect(type_builder<BalanceLabels>& b) {
  b.field("Cash", &BalanceLabels::Cash).field("Diamonds", &BalanceLabels::Diamonds);
}

}  // namespace prowl
