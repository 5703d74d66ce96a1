/*
 * Moves an object in a straight line toward its stored destination each update, halting
 * stopping_distance short and keeping the destination set on arrival.
 */
#include "engine/nav_agent.h"

#include "engine/engine.h"

namespace prowl {

// Counts height even when on_ground makes update() ignore it.
float nav_agent::remaining_distance() const {
  return has_destination_ ? distance(object().position(), destination_) : 0.0F;
}

void nav_agent::update() {
  if (!has_destination_ || is_stopped) return;
  vec3 here = object().position();
  vec3 to = destination_ - here;
  // An agent walks on the ground: a destination above or below it only sets the heading.
  if (on_ground) to.y = 0;
  float dist = to.length();
  // At a stopping_distance of 0 this also keeps a zero length out of the division below.
  if (dist <= stopping_distance) return;
  float step = speed * eng().delta_time();
  // Prevents overshoot: 5 away with stopping_distance 4.5, a step of 0.8 becomes 0.5.
  float travel = std::min(step, dist - stopping_distance);
  vec3 dir = to / dist;
  object().set_position(here + dir * travel);
  // A purely vertical move gives no heading, so the rotation stays.
  if (turn_to_face && (dir.x != 0 || dir.z != 0))
    object().set_rotation(quat::look_rotation({dir.x, 0, dir.z}));
}

void nav_agent::reflect(type_builder<nav_agent>& b) {
  b.field("speed", &nav_agent::speed, {0, 1000})
      .field("stopping_distance", &nav_agent::stopping_distance, {0, 1e6})
      .field("is_stopped", &nav_agent::is_stopped)
      .field("turn_to_face", &nav_agent::turn_to_face)
      .field("on_ground", &nav_agent::on_ground);
}

}  // namespace prowl
