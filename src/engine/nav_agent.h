#pragma once
// Walks its object straight to a destination at a speed (no path finding).
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace prowl {

class nav_agent : public component {
 public:
  float speed = 3.5F;
  float stopping_distance = 0;
  bool is_stopped = false;
  bool turn_to_face = true;
  bool on_ground = true;  // walks in the ground plane, keeping its height

  void set_destination(vec3 d) {
    destination_ = d;
    has_destination_ = true;
  }
  void reset_path() { has_destination_ = false; }
  bool has_destination() const { return has_destination_; }
  vec3 destination() const { return destination_; }
  float remaining_distance() const;
  void update() override;
  static void reflect(type_builder<nav_agent>& b);

 private:
  vec3 destination_;
  bool has_destination_ = false;
};

}  // namespace prowl
