#pragma once
// What the fail dialog says ended a run, with one tip for the next try.
#include <string>
#include <string_view>

namespace prowl {

struct fail_reason {
  std::string what;  // "A fox brought you down."
  std::string tip;   // one line on doing better
};

// `cause` is the tag of the animal whose blow was fatal, "stamina" when stamina ran out, "cliff"
// when the wandering cub went over the edge, or empty for any other end the level's rule gives.
fail_reason explain_fail(std::string_view cause);

inline constexpr std::string_view stamina_cause = "stamina";
inline constexpr std::string_view cliff_cause = "cliff";

}  // namespace prowl
