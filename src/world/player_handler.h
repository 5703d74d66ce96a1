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
  scene_object* PickBtn = nullptr;
  scene_object* GhostinJaw = nullptr;
  scene_object* PlantinJaw = nullptr;
  GameplayHandlerScript* Handler = nullptr;
  scene_object* Ghost = nullptr;  // the "Ghost" object in reach
  scene_object* Plant = nullptr;  // the "Plant" object in reach
  scene_object* power = nullptr;  // the "power" object in reach
  scene_object* finalpos = nullptr;
  scene_object* BlackImg = nullptr;
  int coincount = 0;
  int curentLevel = 1;
  scene_object* level18endscene = nullptr;
  int GhostPickCount = 0;
  audio_source* picksound = nullptr;

  void PickBtnClicked();
  // Level end from the player's side: black screen, then the controller's completion.
  void Newcompleteevent();
  void CompleteEventCall();
  void JumpStopEventCall();
  void ChildOn();
  void GameComplete();
  void BlackImgFalse();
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
  scene_object* checkpoint2 = nullptr;
  audio_source* sound = nullptr;
  void on_trigger_enter(scene_object& other) override;
  static void reflect(type_builder<Colliderlevel16>& b);
};

}  // namespace prowl
