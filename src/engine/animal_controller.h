#pragma once
// The player's animal: walks by the "Horizontal" and "Vertical" axes relative to the camera's
// heading, keeps a health stat, and listens to a shared start event that switches it to running.
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace prowl {

// A start signal shared by every animal that names it (one object in the scene carries it).
// Raising it with true makes them run by default, with false walk.
class animal_start_event : public component {
 public:
  void raise(bool value);
  // The last value raised; false before any raise.
  bool last_value() const { return last_; }
  bool raised() const { return raised_; }

  event<bool>& listeners() { return listeners_; }

  static void reflect(type_builder<animal_start_event>& b);

 private:
  event<bool> listeners_;
  bool last_ = false;
  bool raised_ = false;
};

// Stat identifiers the game changes through change_stat.
inline constexpr int animal_stat_health = 1;

class animal_controller : public component {
 public:
  // Units per second at full stick.
  float walk_speed = 3;
  float run_speed = 6;
  // Whose heading turns the stick into a direction; none: the world axes.
  scene_object* camera_ref = nullptr;
  // The start event this animal listens to; none: it only walks.
  animal_start_event* start_event = nullptr;
  float health = 100;
  // Kept inside the play area (a margin from its edge) and standing on the ground's surface, so
  // a held stick can neither run it off the level nor sink it into a slope.
  bool stay_in_play_area = false;
  static constexpr float edge_margin = 1.5F;

  // Changes a stat by an amount; identifier 1 is health. Unknown identifiers change nothing.
  void change_stat(int id, float amount);
  void change_health(float amount) { change_stat(animal_stat_health, amount); }
  bool running() const { return running_; }
  void set_running(bool on) { running_ = on; }
  float current_speed() const { return running_ ? run_speed : walk_speed; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void update() override;

  static void reflect(type_builder<animal_controller>& b);

 private:
  void on_start_event(bool value) { running_ = value; }
  void show_moving(bool on);
  void subscribe();
  void unsubscribe();

  animal_start_event* subscribed_ = nullptr;
  bool moving_ = false;
  bool running_ = false;
};

}  // namespace prowl
