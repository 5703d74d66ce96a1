#pragma once
// One wild animal: patrols its points, fights the player up close, takes hits and pays the kill.
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/nav_agent.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "profile/catalogue.h"
#include "profile/keys.h"
#include "world/animal_herd.h"
#include "world/per_instance.h"

namespace prowl {

class GameplayHandlerScript;
class audio_source;

class EnemyScript : public component {
 public:
  // The kinds are content/catalogue.json's, in its order (profile/catalogue.h).
  using AnimalType = catalogue::kind_id;

  // What a kind is, one row per kind: the catalogue's facts joined to its fighting row (in
  // enemy_script.cpp), and kinds() lists the rows in AnimalType order.
  struct kind_rules {
    AnimalType type;
    std::string_view tag;    // set on the animal at activation, and what the bot hunts
    float defense;           // health one bite of the player takes from it
    float attack;            // health one of its strikes takes from the player
    bool fights;             // fights back in reach; one that does not keeps to its walk
    float chase_range;       // runs at the player within this distance (0: never)
    bool patrols;            // walks its group's patrol points; one that does not holds its ground
    const int_key* counter;  // the profile's count of its kills, if any
    bool quest;              // the daily quests count its kills
    audio_source* GameplayHandlerScript::*death_sound;  // the controller's sound, if any
    std::size_t bar_child;  // the child holding its health bar (child 0 / child 0 of it)
  };
  static std::span<const kind_rules> kinds();
  // The row of a kind; a value outside the enum gets a plain fighter's row, tagged "Untagged".
  static const kind_rules& rules(AnimalType t);

  // Beyond this distance from the player an animal stands where it is.
  static constexpr float far_distance = 15;

  // Its kind, set per animal in the scene: it decides the tag, toughness, strike and bounty.
  AnimalType AnimalTyp = AnimalType::Rabbit;
  // Found at activation and read only (the animal's step record keeps copies): the scene's level
  // controller, and the cheetah it watches (the controller's Player).
  GameplayHandlerScript* Handler() const { return Handler_; }
  scene_object* Player() const { return Player_; }
  bar_image* HealthBar = nullptr;  // its own bar over its head, found at activation
  // 0 is dead; full again at each activation. Set through here, so that a parked animal's record
  // sees the change.
  float health() const { return health_; }
  void set_health(float h);
  float Defense = 50;                    // health it loses at each bite of the player
  float AttackPower = 5;                 // health the player loses at each of its strikes
  bool islook = false;                   // turns to face the player after each step
  int currentLevel = 1;                  // the stored level, read at activation
  scene_object* PointsObject = nullptr;  // its group's holder of patrol points (child 1)
  std::vector<scene_object*> Points;     // the patrol points, in child order
  int currentPoint = 0;                  // the patrol point it walks to
  float DisPoint = 0;                    // its last distance to where it walks

  // What the animal does this step, from its distance to the player and its health.
  enum class stance {
    far,     // the player is out of sight: it stands
    patrol,  // it walks its patrol points (a bear stands its ground)
    chase,   // a bear runs at the player
    fight,   // in reach: it strikes
    dead,    // it lies where it fell
  };

  // The per-frame step, run through the level controller's Move event.
  void UpdateMovement();
  // One hit on the animal.
  void damagecall();
  // One strike on the player, raised by the fighting clip.
  void Damage();
  // Takes the dead animal out of the level.
  void EnemyFalse();
  // Hides the patrol points' own meshes: they are places, not scenery.
  void HidePoints();

  void on_enable() override;
  void on_disable() override;
  void on_trigger_enter(scene_object& other) override;

  static void reflect(type_builder<EnemyScript>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(EnemyScript& self, check_context& ctx);

 private:
  scene_object* bar_holder_ = nullptr;  // the bar's frame: shown while the animal lives
  stance stance_at(float player_distance) const;
  // Sets the animator flags of a stance; the one place that sets them.
  void show(stance s);
  scene_object* patrol_point() const;
  void go_to(vec3 where);
  void set_flag(animator::flag_id name, bool on);
  // Copies what the full step saw into the record, which then speaks for it until it moves.
  void note_step(vec3 here);
  void face(vec3 from, vec3 where);
  void die();
  void subscribe();
  void unsubscribe();

  GameplayHandlerScript* Handler_ = nullptr;
  scene_object* Player_ = nullptr;
  float health_ = 100;
  // The object's own parts, looked up once per activation (the step runs for every animal).
  animator* anim_ = nullptr;
  nav_agent* agent_ = nullptr;
  collider* box_ = nullptr;
  per_instance<GameplayHandlerScript*> subscribed_to_;  // whose Move; a copy has not subscribed
  // Its hot fields while subscribed, in the controller's herd (kept alive while they are in use).
  per_instance<std::shared_ptr<animal_herd>> herd_;
  per_instance<animal_record*> record_;
  // Far off and already parked at this spot: the step has nothing to change.
  bool parked_ = false;
  bool chasing_ = false;  // set while it chases, so its growl sounds once per chase
  vec3 parked_at_;
};

}  // namespace prowl
