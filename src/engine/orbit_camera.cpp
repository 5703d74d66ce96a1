/*
 * Places the object behind and above its target, then aims it there. Nothing is smoothed: each
 * follow() works from the current fields alone.
 */
#include "engine/orbit_camera.h"

#include <cmath>

#include "engine/scene_object.h"

namespace prowl {

void orbit_camera::set_horizontal_angle(float degrees) {
  float a = std::fmod(degrees, 360.0F);
  // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
  if (a < 0) a += 360.0F;
  horizontal_angle = a;
}

void orbit_camera::follow() {
  if (!target) return;
  constexpr float deg = 3.14159265358979F / 180.0F;
  float r = horizontal_angle * deg;
  vec3 heading{std::sin(r), 0, std::cos(r)};
  vec3 at = target->position();
  object().set_position(at - heading * distance + vec3{0, height, 0});
  object().look_at(at);
}

void orbit_camera::reflect(type_builder<orbit_camera>& b) {
  b.field("target", &orbit_camera::target)
      .field("distance", &orbit_camera::distance)
      .field("height", &orbit_camera::height)
      .field("horizontal_angle", &orbit_camera::horizontal_angle)
      .op("follow", &orbit_camera::follow);
}

}  // namespace prowl
