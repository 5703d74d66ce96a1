#include "engine/orbit_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/terrain.h"

namespace prowl {

namespace {
constexpr float deg = 3.14159265358979F / 180.0F;

// The signed gap from `from` to `to` in degrees, in -180..180.
float angle_gap(float from, float to) {
  float d = std::fmod(to - from, 360.0F);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

constexpr float blocker_room = 0.4F;      // metres kept between the eye's line and a trunk
constexpr float nearest_share = 0.05F;    // the eye comes no closer than this share of the line
constexpr float ground_clearance = 0.6F;  // metres the eye keeps above the ground
}  // namespace

void orbit_camera::set_horizontal_angle(float degrees) {
  float a = std::fmod(degrees, 360.0F);
  // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
  if (a < 0) a += 360.0F;
  horizontal_angle = a;
}

void orbit_camera::late_update() {
  if (follow_heading) turn_after_heading(eng().delta_time());
  follow();
}

void orbit_camera::turn_after_heading(float dt) {
  if (!target || dt <= 0) return;
  vec3 f = target->forward();
  if (std::hypot(f.x, f.z) < 1e-6F) return;
  const float heading = std::atan2(f.x, f.z) / deg;
  const float gap = angle_gap(horizontal_angle, heading);
  if (std::abs(gap) > reverse_hold) return;
  float step = gap * (1 - std::exp(-turn_gain * dt));
  const float most = max_turn_rate * dt;
  step = std::clamp(step, -most, most);
  set_horizontal_angle(horizontal_angle + step);
}

void orbit_camera::follow() {
  if (!target) return;
  float r = horizontal_angle * deg;
  vec3 heading{std::sin(r), 0, std::cos(r)};
  vec3 at = target->position();
  object().set_position(at - heading * distance + vec3{0, height, 0});
  object().look_at(at);
}

vec3 orbit_camera::pull_in(vec3 focus, vec3 eye, const std::vector<camera_blocker>& blockers) {
  const vec3 line = eye - focus;
  const float dx = line.x, dz = line.z;
  const float flat = dx * dx + dz * dz;
  float t_max = 1;
  if (flat > 1e-8F) {
    for (const camera_blocker& b : blockers) {
      // Where the line's ground track first comes within the blocker's radius (plus room).
      const float r = b.radius + blocker_room;
      const float fx = focus.x - b.x, fz = focus.z - b.z;
      const float half_b = fx * dx + fz * dz;
      const float c = fx * fx + fz * fz - r * r;
      if (c <= 0) continue;  // the focus itself stands in it: pulling in would not help
      const float disc = half_b * half_b - flat * c;
      if (disc <= 0) continue;
      const float t = (-half_b - std::sqrt(disc)) / flat;
      if (t <= 0 || t >= t_max) continue;
      // A line passing over the top is clear.
      if (focus.y + line.y * t > b.top) continue;
      t_max = t;
    }
  }
  t_max = std::max(t_max, nearest_share);
  vec3 out = focus + line * t_max;
  const float ground = terrain::height(out.x, out.z) + ground_clearance;
  if (out.y < ground) out.y = ground;
  return out;
}

void orbit_camera::reflect(type_builder<orbit_camera>& b) {
  b.field("target", &orbit_camera::target)
      .field("distance", &orbit_camera::distance)
      .field("height", &orbit_camera::height)
      .field("horizontal_angle", &orbit_camera::horizontal_angle)
      .field("follow_heading", &orbit_camera::follow_heading)
      .field("turn_gain", &orbit_camera::turn_gain, {.least = 0})
      .field("max_turn_rate", &orbit_camera::max_turn_rate, {.least = 0})
      .field("reverse_hold", &orbit_camera::reverse_hold, {.least = 0})
      .op("follow", &orbit_camera::follow);
}

}  // namespace prowl
