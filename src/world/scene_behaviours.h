#pragma once
// Small one-job components that scenes attach to their objects.
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace prowl {

// Switches child 0 on 15 to 19 whole seconds after each enabling, once per enabling.
class AgainActiveScript : public component {
 public:
  void Active();  // child 0 on
  void on_enable() override;
  static void reflect(type_builder<AgainActiveScript>& b);
};

// A free-flying camera steered by the "Mouse X/Y" and "Horizontal/Vertical" axes.
class CameraMove : public component {
 public:
  float rSpeed = 3;   // degrees of turn per unit of pointer movement
  float mSpeed = 20;  // flying speed at full stick, units per second
  void update() override;
  static void reflect(type_builder<CameraMove>& b);

 private:
  float X = 0;
  float Y = 0;
};

// A marker on the player's body; it does nothing.
class CheethaScript : public component {
 public:
  static void reflect(type_builder<CheethaScript>&) {}
};

// Takes its object out of the scene one second after the scene starts.
class DestroyScript : public component {
 public:
  void DestroyObject();  // takes the object out now
  void start() override;
  static void reflect(type_builder<DestroyScript>& b);
};

// An effect object that switches itself off 2 seconds after each activation.
class DisabledParticals : public component {
 public:
  void DisabledPartical();  // the effect off
  void on_enable() override;
  static void reflect(type_builder<DisabledParticals>& b);
};

// A skill button's cooldown: off and empty on use, refills over 20 s of game time.
class EnabledSkillAgainScript : public component {
 public:
  void DisabledBtn();  // the skill was used: the button empties and waits
  void EnabledBtn();   // the cooldown is over: the button works again
  void start() override;
  void update() override;
  static void reflect(type_builder<EnabledSkillAgainScript>& b);

  bool cooling() const { return isstart; }

 private:
  bool isstart = false;
};

// Walks at 1 unit per second towards a target and rests within 3 units of it.
class FollowScript : public component {
 public:
  scene_object* Target = nullptr;  // what it walks after
  void start() override;
  void update() override;
  static void reflect(type_builder<FollowScript>& b);

  bool moving() const { return isDis; }

 private:
  bool isDis = true;
};

// A scripted animal that walks forward until it reaches water, then drinks.
class Scripttigerwater : public component {
 public:
  void walk();  // one step of the walk, each frame until the water
  void start() override;
  void update() override;
  void on_trigger_enter(scene_object& other) override;
  static void reflect(type_builder<Scripttigerwater>& b);

  bool walking() const { return Walk; }

 private:
  bool Walk = true;
};

// Dresses the object in the material of the selected skin.
class TextureChangeScript : public component {
 public:
  std::vector<std::string> mat;  // one material per skin, skin 1 first
  void on_enable() override;
  static void reflect(type_builder<TextureChangeScript>& b);
};

// Turns the object about its upright axis in game time: the showroom's stand.
// Places its children at one of several sets of positions, drawn from the shared generator each
// time it is switched on: the same seed gives the same set, another seed maybe another. The
// positions run set by set, one for each child in child order.
class SpawnSets : public component {
 public:
  std::vector<vec3> positions;
  int sets() const;  // how many whole sets the positions hold for the children there are
  int chosen() const { return chosen_; }  // the set last used; -1 before any
  void on_enable() override;
  static void reflect(type_builder<SpawnSets>& b);
  static void validate(SpawnSets& self, check_context& ctx);

 private:
  int chosen_ = -1;
};

class Turntable : public component {
 public:
  float degrees_per_second = 25;
  void update() override;
  static void reflect(type_builder<Turntable>& b);
};

// Scrolls the object's texture at a constant speed from the game time.
class textureoffset : public component {
 public:
  float scrollSpeed = 0.5F;  // texture widths per second
  void start() override;
  void update() override;
  static void reflect(type_builder<textureoffset>& b);

 private:
  visual* rend = nullptr;
};

// Raises the shared Water event once a frame, after every update, while anyone listens.
class WaterHandlerScript : public component {
 public:
  using WaterOffset = event<>;
  inline static WaterOffset Water;
  void late_update() override;
  static void reflect(type_builder<WaterHandlerScript>&) {}
};

}  // namespace prowl
