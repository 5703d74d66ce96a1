/*
 * Runs the skill shop by passing the work to the shared skill panel and keeping a row of price
 * labels in step with it. checkskillstatus remembers the chosen index and buyskillbtnclicked buys
 * that index, so a choice has to come before a purchase.
 */
#include "shop/skill_selection.h"

#include "engine/engine.h"
#include "profile/profile.h"

namespace prowl {

namespace {
// A skill bought has no price to pay any more: its line says so, quietly and without a gem.
void show_owned(text_label* price) {
  if (!price) return;
  price->set_text("Owned");
  price->icon.clear();
  price->muted = true;
}
}  // namespace

void SkillSelection::start() {
  profile p(eng().store());
  skills().set_up(p);
  // A stored price replaces the scene's, so the shown prices come from what a press charges.
  for (std::size_t k = 0; k < skillpricelabels.size() && k < skillprice.size(); ++k) {
    set_text(skillpricelabels[k], skillprice[k]);
    // A stored 1 under SkillLocked means owned, and its keys count from 1, so label 0 asks about
    // skill 1.
    if (p.get(keys::SkillLocked(static_cast<int>(k) + 1)) == 1) show_owned(skillpricelabels[k]);
  }
}

void SkillSelection::checkskillstatus(int val) {
  skilln = val;
  profile p(eng().store());
  skills().check_status(p, val);
}

void SkillSelection::buyskillbtnclicked() {
  profile p(eng().store());
  // A balance of 0 is still a purchase: 50 diamonds spent on a price of 50 return 0, while -1
  // means nothing was bought.
  if (const int d = skills().buy(p, skilln, NotEnoughText, Can); d >= 0) {
    set_text(wired(*this, Diamondtext), d);
    if (skilln >= 0 && static_cast<std::size_t>(skilln) < skillpricelabels.size())
      show_owned(skillpricelabels[static_cast<std::size_t>(skilln)]);
  }
}

// show_price goes by whether the buy button is active, which checkskillstatus sets, so it has to
// run after that call for the same skill.
void SkillSelection::skillunlock(int i) { skills().show_price(i); }

void SkillSelection::reflect(type_builder<SkillSelection>& b) {
  using T = SkillSelection;
  b.field("buyskillbtn", &T::buyskillbtn)
      .field("skillpricettext", &T::skillpricettext)
      .field("Diamondtext", &T::Diamondtext)
      .field("NotEnoughText", &T::NotEnoughText)
      .field("Can", &T::Can)
      .field("skillprice", &T::skillprice)
      .field("skilllocked", &T::skilllocked)
      .field("skillpricelabels", &T::skillpricelabels)
      .op("checkskillstatus", &T::checkskillstatus)
      .op("buyskillbtnclicked", &T::buyskillbtnclicked)
      .op("skillunlock", &T::skillunlock);
}

void SkillSelection::validate(SkillSelection& self, check_context& ctx) {
  shop::check_skill_prices(ctx, self.object(), self.skillprice);
  // These arguments are indexes from 0 to 4, unlike the stored skill numbers 1 to 5.
  ctx.want_buttons({{"SkillSelection.checkskillstatus", 0, 4},
                    {"SkillSelection.skillunlock", 0, 4},
                    {"SkillSelection.buyskillbtnclicked"}});
}

}  // namespace prowl
