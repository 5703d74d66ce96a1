#pragma once
// What is special about each of the twenty levels, in one table. The level controller sets a level
// up, starts and completes it from its row; the player and the animals read their level's
// pick-ups and endings from it; the content check verifies that every object a row switches is
// in the scene. A reader finds everything about level 9 in row 9.
#include <cstddef>
#include <span>
#include <vector>

#include "profile/counts.h"

namespace prowl {

class scene_object;

namespace level_rules {

inline constexpr int first_level = 1;
inline constexpr int last_level = counts::levels;

// The level a stored number plays: a number past the last (21 once all are done) or below the
// first plays the nearest real level.
int played(int stored);

// Whose objects a step switches.
enum class anchor {
  level,           // the level root, paths below it
  cheetah_level2,  // each entry of the controller's Cheetahlevel2
  cheetah_level3,  // the controller's Cheetahlevel3
  family,          // the controller's Family (level 7's family)
  family2,         // the controller's family2 (level 2's family)
  player,          // the player animal
};

enum class action {
  on,      // activates the object
  off,     // deactivates it
  marker,  // enables its minimap marker
  sweep,   // for every target R/1/d/0: enables its marker and activates its child path[0]
};

struct step {
  action what;
  anchor where;
  std::vector<std::size_t> path;  // below the anchor; empty for the anchor itself
};

// The objects steps reach, as the running level has them wired.
struct anchors {
  scene_object* level = nullptr;
  const std::vector<scene_object*>* cheetah_level2 = nullptr;
  scene_object* cheetah_level3 = nullptr;
  scene_object* family = nullptr;
  scene_object* family2 = nullptr;
  scene_object* player = nullptr;
};

// Which family walks with the player from set-up.
enum class family_start {
  none,
  family2_at_marker,  // family2 at Cheetahpsolevel2's position
  family_at_player,   // Family at the player's start
};

struct level_rule {
  int level = 0;

  // Set-up.
  float player_scale = 0;     // uniform scale of the player; 0 keeps the scene's own
  bool story_screen = false;  // the black story screen instead of the objective dialog
  bool story_text = false;    // shows its story line (cubobjectives) on that screen
  family_start family = family_start::none;

  // Play.
  bool follow_camera = false;  // plays with cam; otherwise with cam2
  bool moves = true;           // raises the animals' Move step each frame
  std::vector<step> play_start;
  bool skip_restores_intro = false;  // the skip button shows R/0 again

  // Completion.
  bool completes_by_kills = true;     // meeting the kill target ends the level
  int coins_to_complete = 0;          // the coin that ends it; 0: coins end nothing
  bool coins_beside_hunt = false;     // coins are a bonus path; the hunt is still the goal
  bool short_trigger_ending = false;  // a "Complete" trigger ends it after 0.5 s, not 1 s
  std::vector<step> completion;       // run by Comp
  float splash_delay_seconds = 1;     // Comp to the complete splash

  // The player's side.
  float black_screen_seconds = 0;    // the black image lifts this long after scene start; 0: never
  bool power_unlocks_skill = false;  // picking up "power" unlocks skill 2
  int ghosts_to_pick = 0;            // ghosts the pick button takes; 0: none
  std::vector<step> ghosts_done;     // run when the last ghost is picked
  std::vector<step> pick;            // run by every press of the pick button
  bool animals_leave_ghost = false;  // a dead animal leaves a copy of InsGhost where it lay
};

// Every level's row, index level - 1.
std::span<const level_rule> table();

// The row of the level a stored number plays.
const level_rule& rule(int stored_level);

// Runs steps in order; a missing object skips its step (the content check reports it).
void run(std::span<const step> steps, const anchors& at);

// The object a step's path names below one anchor object, or null.
scene_object* below(scene_object* o, const std::vector<std::size_t>& path);

}  // namespace level_rules
}  // namespace prowl
