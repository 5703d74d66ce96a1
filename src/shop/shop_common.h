#pragma once
// Pieces the selection screens share: safe lookups into scene-wired arrays, the not-enough
// message, and the skill panel that both the animal screen and the skill shop carry.
#include <string>
#include <vector>

#include "engine/guards.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui.h"
#include "profile/profile.h"

namespace prowl::shop {

// Whether the scene wired an entry i.
inline bool has_entry(const std::vector<int>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size();
}

// A copy of the not-enough message where its template sits, under the screen's canvas.
void show_not_enough(scene_object* templ, scene_object* canvas);

// Five skill prices, each of at least one diamond: a skill priced 0 would be given away.
void check_skill_prices(check_context& ctx, const scene_object& about,
                        const std::vector<int>& prices);

// The skill panel: prices, lock markers and the buy button of the chosen skill. Skill n is at
// index n-1; every skill is for sale until it is owned.
struct skill_panel {
  scene_object*& buy_button;
  text_label*& price_text;
  std::vector<int>& prices;
  std::vector<scene_object*>& lock_marks;

  // Stored prices replace the scene's (the scene's stay the defaults); owned skills lose their
  // lock marker.
  void set_up(profile& p);
  // Shows the buy button and price of skill index val when it is for sale, else hides the button.
  void check_status(profile& p, int val);
  // Buys skill index skilln with diamonds. Returns the new balance, or -1 when nothing was bought;
  // short of diamonds, a copy of the not-enough message shows under the canvas.
  int buy(profile& p, int skilln, scene_object* not_enough, scene_object* canvas);
  // Shows the price of skill i+1 (i = 0 to 4).
  void show_price(int i);
};

}  // namespace prowl::shop
