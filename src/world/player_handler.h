#pragma once
// The player animal's side of a level: tagged contacts become objectives, the pick button picks
// up what is in reach, and the level end is handed to the controller behind a black screen.
#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/sequence.h"

namespace prowl {

class GameplayHandlerScript;

class PlayerHandlerScript : public component {
 public:
  // The gameplay screen's pick button, shown while something that can be picked up is in reach.
  scene_object* PickBtn = nullptr;
  // The carcass shown in the cheetah's jaw once a dead animal's ghost is picked up.
  scene_object* GhostinJaw = nullptr;
  // The plant shown in the cheetah's jaw once a plant is picked up.
  scene_object* PlantinJaw = nullptr;
  // The scene's level controller: objectives met and level ends go to it.
  GameplayHandlerScript* Handler = nullptr;
  scene_object* Ghost = nullptr;  // the "Ghost" object in reach
  scene_object* Plant = nullptr;  // the "Plant" object in reach
  scene_object* power = nullptr;  // the "power" object in reach
  // Switched on when the cheetah reaches a "Check" checkpoint: the way on to the finish.
  scene_object* finalpos = nullptr;
  // The full-screen black image that covers a level's end and a jump.
  scene_object* BlackImg = nullptr;
  int coincount = 0;    // coins picked up in this run of the level
  int curentLevel = 1;  // the stored level, read when it matters
  // The drinking scene that plays when the cheetah reaches the water of its level.
  scene_object* level18endscene = nullptr;
  int GhostPickCount = 0;  // ghosts picked up in this run of the level
  // Heard at each checkpoint.
  audio_source* picksound = nullptr;

  // The pick button: picks up the power, ghost or plant in reach, or runs the level's pick step.
  void PickBtnClicked();
  // Level end from the player's side: black screen, then the controller's completion.
  void Newcompleteevent();
  // The same, a little slower, for ends the scene's own animations reach.
  void CompleteEventCall();
  // A jump cut: black screen, the rig's bodies swap (ChildOn), the screen lifts.
  void JumpStopEventCall();
  // Behind the black screen: the rig's third body (child 2) replaces the first two and takes
  // the stick.
  void ChildOn();
  // Hands the met objective to the controller.
  void GameComplete();
  // Lifts the black screen.
  void BlackImgFalse();
  // Lowers the black screen.
  void Blackimgtrue();
  // Holds the player's controls for a moment (scene content calls this).
  void delay();
  sequence attackdelay();

  void start() override;
  void on_trigger_enter(scene_object& other) override;
  void on_trigger_exit(scene_object& other) override;

  static void reflect(type_builder<PlayerHandlerScript>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(PlayerHandlerScript& self, check_context& ctx);

 private:
  scene_object* level_child(std::size_t i, int j = -1) const;
  void show_pick_icon();  // on the pick button: what a press would take now
};

// Fails the level when a "Complete"-tagged object reaches it.
class newcollider : public component {
 public:
  void on_trigger_enter(scene_object& other) override;
  static void reflect(type_builder<newcollider>&) {}
};

// Opens the next checkpoint when an "Animal"-tagged object reaches it, once.
class Colliderlevel16 : public component {
 public:
  scene_object* checkpoint2 = nullptr;  // the checkpoint it opens
  audio_source* sound = nullptr;        // heard as it opens
  void on_trigger_enter(scene_object& other) override;
  static void reflect(type_builder<Colliderlevel16>& b);
};

}  // namespace prowl
