#pragma once
// The level selection screen: levels 1 to "totalLevels" are open; a level button stores the level
// to play and LoadLevel starts the gameplay scene. The line under the grid describes the level the
// player points at (mouse, keys' focus or a finger on it, locked ones too): its goal, and how it
// opens or what was won there; pointing at nothing, the level to play next.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

namespace prowl {

class LevelSelectionScript : public component {
 public:
  std::vector<scene_object*> locks;    // lock overlay of level n at n-1
  std::vector<scene_object*> buttons;  // level n's button at n-1
  // The row of three star pictures under level n's button at n-1: the best stars won there.
  std::vector<scene_object*> stars;
  // Under the grid: the goal of the level described and how it opens or what was won there.
  text_label* Hint = nullptr;
  std::vector<std::string> Goals;  // the goal of level n at n-1

  void LevelButtonClicked(int level);  // stores the chosen level, 1 to 20
  void LoadLevel();                    // loads the gameplay scene at once

  // Every time the screen opens, so a level completed in play shows unlocked.
  void on_enable() override;
  // Follows what the player points at.
  void update() override;

  static void reflect(type_builder<LevelSelectionScript>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(LevelSelectionScript& self, check_context& ctx);

 private:
  // The level the pointed object stands for, 0 for none.
  int level_pointed() const;
  void show_hint();
  int open_ = 1;       // levels 1 to this are open
  int described_ = 0;  // the level the line describes; 0: the next one to play
  std::string shown_;
  void mark_current(int level);
};

}  // namespace prowl
