#pragma once
// What a bought tier of health, defence and attack does in play. The level's blows and bites and
// the menu's "next tier" line both read these, so what the menu promises is what play gives.
#include <string>

namespace prowl::upgrades {

inline constexpr float health_per_tier = 20;
inline constexpr int defence_per_tier = 5;
inline constexpr int attack_per_tier = 5;
// The stats a new profile starts with: at these, blows and bites land exactly as they are written
// on the animals.
inline constexpr int base_defence = 5;
inline constexpr int base_attack = 10;
// Each tier bought raises the next one's price by this much: the first costs about a level of
// income (500, the keys' default), the fifth about three.
inline constexpr int price_step = 250;

// The health a blow of `damage` takes at `defence`: damage x base / defence, so the second tier
// halves it. A defence under 1 (only by hand) counts as 1.
float blow_taken(float damage, int defence);

// How much one bite takes at `attack`, against the base: attack / base. The bites an animal
// needs therefore fall roughly as bites x base / attack. An attack under 1 counts as 1.
float bite_factor(int attack);

// The bites that kill an animal of `animal_health` whose bite at the base attack takes `bite`.
int bites_to_kill(float animal_health, float bite, int attack);

// The menu's line for the tier after the one that gives `stat` now: what health, blows or
// bites become ("Next: 120 health", "Next: blows hurt 50%", "Next: bites x1.5, a fox in 1").
std::string next_health_text(float health);
std::string next_defence_text(int defence);
std::string next_attack_text(int attack);

}  // namespace prowl::upgrades
