#include "app/player_model.h"

#include <array>

namespace prowl {

namespace {

// name, reaction, decisions a second, aim noise, view range, memory, spring away, late by
constexpr std::array<player_model, 3> models{{
    {"careful", 0.2, 6, 6, 70, 4, 4.5F, 0},
    {"casual", 0.3, 4, 14, 60, 3, 3.2F, 0.1},
    {"novice", 0.45, 3, 24, 45, 1.5, 2.4F, 0.25},
}};

}  // namespace

std::span<const player_model> player_models() { return models; }

const player_model* find_player_model(std::string_view name) {
  for (const player_model& m : models)
    if (m.name == name) return &m;
  return nullptr;
}

std::string player_model_names() {
  std::string s;
  for (const player_model& m : models) {
    if (!s.empty()) s += ", ";
    s += m.name;
  }
  return s;
}

}  // namespace prowl
