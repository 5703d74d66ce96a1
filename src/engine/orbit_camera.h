#pragma once
// A camera rig that circles its target at a distance and height; the horizontal angle is the
// heading it looks along (0 looks along +z).
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace prowl {

class orbit_camera : public component {
 public:
  scene_object* target = nullptr;
  float distance = 6;
  float height = 3;
  // Degrees about the vertical axis, kept in 0..360.
  float horizontal_angle = 0;

  void set_horizontal_angle(float degrees);
  // Puts the rig behind the target at the current angle and faces it.
  void follow();

  void late_update() override { follow(); }

  static void reflect(type_builder<orbit_camera>& b);
};

}  // namespace prowl
