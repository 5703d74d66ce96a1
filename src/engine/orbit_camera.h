#pragma once
// A camera rig that circles its target at a distance and height; the horizontal angle is the
// heading it looks along (0 looks along +z). With follow_heading it turns after the target's own
// heading, so what lies ahead of the animal is what the screen shows.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace prowl {

// Something the eye may not pass into: a standing cylinder (a trunk, a rock) of `radius` metres
// around (x, z), from the ground up to `top`.
struct camera_blocker {
  float x = 0, z = 0;
  float radius = 0;
  float top = 0;
};

class orbit_camera : public component {
 public:
  scene_object* target = nullptr;
  float distance = 6;
  float height = 3;
  // Degrees about the vertical axis, kept in 0..360.
  float horizontal_angle = 0;
  // Turning after the target's heading: from the first frame of a turn the angle closes on it by
  // turn_gain of the gap a second, at most max_turn_rate degrees a second. The stick is read in
  // this rig's frame, so a stick held sideways keeps the gap open: the rate cap makes that a
  // steady circle rather than a spin. A heading more than reverse_hold degrees away is the animal
  // running back toward the eye: the rig holds rather than swinging round (and the stick's "down"
  // keeps its meaning).
  bool follow_heading = false;
  float turn_gain = 1.5F;
  float max_turn_rate = 90;
  float reverse_hold = 110;

  void set_horizontal_angle(float degrees);
  // Puts the rig behind the target at the current angle and faces it.
  void follow();
  // One frame of turning after the target's heading over `dt` seconds.
  void turn_after_heading(float dt);

  void late_update() override;

  // The eye moved in along the line to `focus` so that line passes through no blocker (with a
  // little room), and lifted clear of the ground: the rig never sits inside a tree or a hill.
  static vec3 pull_in(vec3 focus, vec3 eye, const std::vector<camera_blocker>& blockers);

  static void reflect(type_builder<orbit_camera>& b);
};

}  // namespace prowl
