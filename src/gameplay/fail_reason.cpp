/*
 * Turns the cause of a lost run into dialog text, trying the two fixed causes first, then the
 * animal table, then a general message.
 */
#include "gameplay/fail_reason.h"

#include <string>

#include "profile/catalogue.h"

namespace prowl {

fail_reason explain_fail(std::string_view cause) {
  if (cause == stamina_cause)
    return {"You ran out of stamina.",
            "Tip: every kill gives stamina back. Hunt on your way and do not wander."};
  if (cause == cliff_cause)
    return {"The cub wandered over the cliff.",
            "Tip: run straight to the cub and lead it away from the edge."};
  for (const catalogue::kind_facts& k : catalogue::kinds) {
    // The match is exact, including case; the first kind with this tag wins.
    if (cause != k.tag) continue;
    // `called` opens the sentence, so it must bring its own capital and article.
    std::string what = std::string(k.called) + " brought you down.";
    if (k.id == catalogue::kind_id::Bear)
      return {what, "Tip: bears hit hard. Bite once, spring well clear, then come back."};
    return {what, "Tip: run into an animal to bite it, then spring away before it strikes back."};
  }
  // Reached by an unmatched cause, so the dialog still has both texts.
  return {"The level was lost.", "Tip: read the objective again and follow the minimap's markers."};
}

}  // namespace prowl
