#pragma once
// The skill shop panel: inspect the five skills and buy them with diamonds.
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui.h"
#include "shop/shop_common.h"

namespace prowl {

class SkillSelection : public component {
 public:
  scene_object* buyskillbtn = nullptr;     // buys the chosen skill
  text_label* skillpricettext = nullptr;   // its diamond price
  text_label* Diamondtext = nullptr;       // diamonds on the panel
  scene_object* NotEnoughText = nullptr;   // template of the not-enough message
  scene_object* Can = nullptr;             // copies of the message go under this canvas
  std::vector<int> skillprice;             // diamond price of skill n at n-1
  std::vector<scene_object*> skilllocked;  // lock marker of skill n at n-1
  // The price shown under skill n at n-1.
  std::vector<text_label*> skillpricelabels;

  void checkskillstatus(int val);  // chooses skill val+1 and shows its buy button and price
  void buyskillbtnclicked();       // buys the chosen skill with diamonds
  void skillunlock(int i);         // shows the price of skill i+1

  void start() override;

  static void reflect(type_builder<SkillSelection>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(SkillSelection& self, check_context& ctx);

 private:
  shop::skill_panel skills() { return {buyskillbtn, skillpricettext, skillprice, skilllocked}; }

  int skilln = 0;
};

}  // namespace prowl
