/*
 * Polls both balances from the store each frame, writes them to their labels, then hands each to
 * follow(), which compares it with the previous frame's value. Each balance has its own gain
 * record, so cash and diamond marks run on separate timers.
 */
#include "shop/balance_labels.h"

#include <string>

#include "engine/engine.h"
#include "engine/guards.h"
#include "engine/ui.h"
#include "profile/profile.h"
#include "profile/saturate.h"

namespace prowl {

namespace {

// Null entries and objects without a text_label are skipped.
void show(const std::vector<scene_object*>& labels, const std::string& text) {
  for (scene_object* o : labels)
    if (auto* t = o ? o->get_component<text_label>() : nullptr; t && t->text != text)
      t->set_text(text);
}

}  // namespace

void BalanceLabels::follow(gain& g, int value, const std::vector<scene_object*>& marks) {
  // Real time, so a gain shown as the game pauses still goes.
  const double now = eng().unscaled_time();
  // The first frame only records the balance, so a loaded profile shows no gain.
  if (g.last != std::numeric_limits<int>::min() && value > g.last) {
    // Gains close together add up on one mark.
    const int rise = saturating_sub(value, g.last);
    // From 100 to 150 shows "+50"; reaching 170 before it expires shows "+70" and restarts the
    // timer, while later shows "+20".
    g.shown = now < g.until ? saturating_add(g.shown, rise) : rise;
    g.until = now + GainSeconds;
    show(marks, "+" + std::to_string(g.shown));
    for (scene_object* o : marks) set_active(o, true);
  } else if (g.until > 0 && now >= g.until) {
    // Zero means no mark is showing, so the hiding runs once per gain.
    g.until = 0;
    for (scene_object* o : marks) set_active(o, false);
  }
  g.last = value;
}

void BalanceLabels::late_update() {
  profile p(eng().store());
  const int cash = p.get(keys::Cash), diamonds = p.get(keys::Diamond);
  show(Cash, std::to_string(cash));
  show(Diamonds, std::to_string(diamonds));
  follow(cash_, cash, CashGain);
  follow(diamonds_, diamonds, DiamondGain);
}

void BalanceLabels::reflect(type_builder<BalanceLabels>& b) {
  b.field("Cash", &BalanceLabels::Cash)
      .field("Diamonds", &BalanceLabels::Diamonds)
      .field("CashGain", &BalanceLabels::CashGain)
      .field("DiamondGain", &BalanceLabels::DiamondGain)
      .field("GainSeconds", &BalanceLabels::GainSeconds, {.least = 0});
}

}  // namespace prowl
