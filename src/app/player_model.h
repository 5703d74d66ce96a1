#pragma once
// The people the bot can play as: how fast they react and decide, how well they aim, how far
// they see and how long they remember what left their view, and how they fight.
#include <span>
#include <string>
#include <string_view>

namespace prowl {

struct player_model {
  std::string_view name;
  double reaction_s = 0;       // each decision reads the world as it was this long ago
  double decisions_per_s = 0;  // the stick is set only at a decision and held between
  float aim_noise_deg = 0;     // each decision's heading is off by up to this, either way
  float view_range_m = 0;      // how far into the main camera's view things are noticed
  double memory_s = 0;         // how long something is remembered after it leaves the view
  float backoff_m = 0;         // how far from the animal a spring away after a bite ends
  double backoff_late_s = 0;   // how long it keeps pressing on after it saw the bite land
};

// Every model, the best player first.
std::span<const player_model> player_models();

// The model of that name; null when there is none.
const player_model* find_player_model(std::string_view name);

// The names joined by ", " for messages.
std::string player_model_names();

}  // namespace prowl
