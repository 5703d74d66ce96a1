#include "shop/shop_common.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "profile/saturate.h"

namespace prowl::shop {

void show_not_enough(scene_object* templ, scene_object* canvas) {
  if (!templ) return;
  scene_object& copy = templ->owner().instantiate(*templ, canvas);
  copy.set_position(templ->position());
  copy.set_rotation(templ->rotation());
  auto* from = templ->get_component<rect_transform>();
  // The world position is copied as well, so the new parent does not shift the message.
  if (auto* to = copy.get_component<rect_transform>(); from && to)
    to->set_world_position(from->world_position());
  copy.set_active(true);
}

void check_skill_prices(check_context& ctx, const scene_object& about,
                        const std::vector<int>& prices) {
  if (prices.size() != 5) {
    ctx.fault(&about, "skillprice needs five prices");
    return;
  }
  for (std::size_t i = 0; i < prices.size(); ++i)
    if (prices[i] < 1)
      ctx.fault(&about, "skillprice gives skill " + std::to_string(i + 1) +
                            " no price (at least 1 diamond)");
}

void skill_panel::set_up(profile& p) {
  // Stops at the wired entries, so fewer than five prices are allowed.
  for (int i = 0; i < 5 && has_entry(prices, i); ++i)
    prices[static_cast<std::size_t>(i)] =
        p.get(keys::SkillPrice(i, prices[static_cast<std::size_t>(i)]));
  for (int n = 1; n <= static_cast<int>(lock_marks.size()); ++n)
    if (p.get(keys::SkillLocked(n)) == 1) set_active(entry(lock_marks, n - 1), false);
}

void skill_panel::check_status(profile& p, int val) {
  if (val >= 0 && val <= 4 && p.get(keys::SkillLocked(val + 1)) == 0) {
    set_active(buy_button, true);
    if (has_entry(prices, val)) set_text(price_text, prices[static_cast<std::size_t>(val)]);
    return;
  }
  set_active(buy_button, false);
  // The price line speaks of the chosen skill: one already owned has none to show.
  if (val >= 0 && val <= 4) set_text(price_text, std::string("Owned"));
}

int skill_panel::buy(profile& p, int skilln, scene_object* not_enough, scene_object* canvas) {
  // An owned skill is not sold twice: the hidden buy button already keeps it out, this keeps a
  // stray call from charging for nothing.
  if (skilln < 0 || skilln > 4 || !has_entry(prices, skilln)) return -1;
  if (p.get(keys::SkillLocked(skilln + 1)) == 1) return -1;
  int d = p.get(keys::Diamond);
  const int price = prices[static_cast<std::size_t>(skilln)];
  if (d < price) {
    show_not_enough(not_enough, canvas);
    return -1;
  }
  p.set(keys::SkillLocked(skilln + 1), 1);
  set_active(entry(lock_marks, skilln), false);
  set_active(buy_button, false);
  set_text(price_text, std::string("Owned"));
  d = saturating_sub(d, price);
  p.set(keys::Diamond, d);
  return d;
}

void skill_panel::show_price(int i) {
  // With its buy button put away the chosen skill is owned, and the line says so already.
  if (buy_button && !buy_button->active_self()) return;
  if (i >= 0 && i <= 4 && has_entry(prices, i))
    set_text(price_text, prices[static_cast<std::size_t>(i)]);
}

}  // namespace prowl::shop
