#pragma once
// The level selection screen: levels 1 to "totalLevels" are open; a level button stores the level
// to play and LoadLevel starts the gameplay scene.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

namespace prowl {

class LevelSelectionScript : public component {
 public:
  std::vector<scene_object*> locks;  // lock overlay of level n at n-1
  // The row of three star pictures under level n's button at n-1: the best stars won there.
  std::vector<scene_object*> stars;
  // Under the grid: how the next locked level opens, and the goal of the level to play next.
  text_label* Hint = nullptr;
  std::vector<std::string> Goals;  // the goal of level n at n-1

  void LevelButtonClicked(int level);  // stores the chosen level, 1 to 20
  void LoadLevel();                    // loads the gameplay scene at once

  // Every time the screen opens, so a level completed in play shows unlocked.
  void on_enable() override;

  static void reflect(type_builder<LevelSelectionScript>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(LevelSelectionScript& self, check_context& ctx);

 private:
  void show_hint(int open);  // `open`: levels 1 to this are open
  void mark_current(int level);
};

}  // namespace prowl
