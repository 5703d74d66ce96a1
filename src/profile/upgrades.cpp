/*
 * Turns defence and attack into the size of blows and bites, and words the menu's next-tier lines
 * with the same functions, so that text and play agree.
 */
#include "profile/upgrades.h"

#include <algorithm>
#include <cmath>

#include "profile/number_format.h"
#include "profile/saturate.h"

namespace prowl::upgrades {

namespace {
// The menu names a fox for its bites: full health 100, 50 a bite at the base attack.
constexpr float fox_health = 100, fox_bite = 50;
}  // namespace

float blow_taken(float damage, int defence) {
  // 30 damage at defence 15 takes 30 x 5 / 15 = 10.
  return damage * static_cast<float>(base_defence) / static_cast<float>(std::max(defence, 1));
}

float bite_factor(int attack) {
  return static_cast<float>(std::max(attack, 1)) / static_cast<float>(base_attack);
}

int bites_to_kill(float animal_health, float bite, int attack) {
  const float landed = bite * bite_factor(attack);
  if (landed <= 0) return 0;  // a bite that takes nothing never kills
  // At attack 15 a bite of 50 lands 75, and 100 / 75 rounds up to 2 bites. An animal with no
  // health left still counts as one bite.
  return std::max(1, static_cast<int>(std::ceil(animal_health / landed)));
}

std::string next_health_text(float health) {
  return "Next: " + format_float(health + health_per_tier) + " health";
}

std::string next_defence_text(int defence) {
  const int next = saturating_add(std::max(defence, 1), defence_per_tier);
  // From defence 5 the next is 10, and a blow of 1 takes 0.5: 50%.
  const int percent = static_cast<int>(std::lround(100.0F * blow_taken(1, next)));
  return "Next: blows hurt " + std::to_string(percent) + "%";
}

std::string next_attack_text(int attack) {
  const int next = saturating_add(std::max(attack, 1), attack_per_tier);
  return "Next: bites x" + format_float(std::round(bite_factor(next) * 100) / 100) + ", a fox in " +
         std::to_string(bites_to_kill(fox_health, fox_bite, next));
}

}  // namespace prowl::upgrades
