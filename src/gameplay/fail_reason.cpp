#include "gameplay/fail_reason.h"

#include <array>
#include <utility>

namespace prowl {

namespace {

// The animals by their tag, named as the dialog says them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> animal_names{{
    {"Rabbits", "A rabbit"},
    {"Fox", "A fox"},
    {"Deer", "A deer"},
    {"Ibex", "An ibex"},
    {"Sheep", "A sheep"},
    {"Bear", "A bear"},
    {"Moose", "A moose"},
    {"Pig", "A boar"},
    {"Scorpio", "A scorpion"},
}};

}  // namespace

fail_reason explain_fail(std::string_view cause) {
  if (cause == stamina_cause)
    return {"You ran out of stamina.",
            "Tip: every kill gives stamina back. Hunt on your way and do not wander."};
  if (cause == cliff_cause)
    return {"The cub wandered over the cliff.",
            "Tip: run straight to the cub and lead it away from the edge."};
  for (const auto& [tag, name] : animal_names) {
    if (cause != tag) continue;
    std::string what = std::string(name) + " brought you down.";
    if (tag == "Bear")
      return {what, "Tip: bears hit hard. Bite once, spring well clear, then come back."};
    return {what, "Tip: run into an animal to bite it, then spring away before it strikes back."};
  }
  return {"The level was lost.", "Tip: read the objective again and follow the minimap's markers."};
}

}  // namespace prowl
