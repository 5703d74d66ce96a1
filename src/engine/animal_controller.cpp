/*
 * Moves the animal each frame from the stick and switches it between walking and running when the
 * start event it joined is raised. Enabling subscribes, while disabling and destroying
 * unsubscribe, so the event keeps no listener for an animal that is gone. The update turns input
 * into a direction, then a step, then a facing, and the animator hears only of changes between
 * moving and still.
 */
#include "engine/animal_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/terrain.h"

namespace prowl {

void animal_start_event::raise(bool value) {
  last_ = value;
  raised_ = true;
  listeners_.raise(value);
}

void animal_start_event::reflect(type_builder<animal_start_event>& /*b*/) {}

void animal_controller::change_stat(int id, float amount) {
  if (id == animal_stat_health) health += amount;
}

void animal_controller::on_enable() { subscribe(); }
void animal_controller::on_disable() {
  unsubscribe();
  show_moving(false);  // held still (a strike's pause, a cutscene): it stops running on the spot
}
void animal_controller::on_destroy() { unsubscribe(); }

void animal_controller::subscribe() {
  // Joining twice is a no-op, so one raise calls this animal once. The joined event is remembered
  // apart from start_event, so unsubscribe leaves the right one even if start_event has changed
  // since.
  if (subscribed_ || !start_event) return;
  subscribed_ = start_event;
  subscribed_->listeners().add<&animal_controller::on_start_event>(this);
  // An event raised before this animal listened still counts.
  if (subscribed_->raised()) running_ = subscribed_->last_value();
}

void animal_controller::unsubscribe() {
  if (!subscribed_) return;
  subscribed_->listeners().remove<&animal_controller::on_start_event>(this);
  subscribed_ = nullptr;
}

void animal_controller::show_moving(bool on) {
  if (moving_ == on) return;
  moving_ = on;
  static const animator::flag_id flag = animator::flag("Moving");
  if (auto* a = object().get_component<animator>()) a->set_bool(flag, on);
}

void animal_controller::update() {
  auto& in = eng().input();
  float h = in.get_axis("Horizontal");
  float v = in.get_axis("Vertical");
  // Its animator walks or runs it while the stick moves it (the gait follows the speed).
  show_moving(h != 0 || v != 0);
  if (h == 0 && v == 0) return;
  // The stick is read in the camera's frame, flattened onto the ground.
  vec3 fwd{0, 0, 1};
  vec3 right{1, 0, 0};
  if (camera_ref) {
    vec3 f = camera_ref->forward();
    f.y = 0;
    // A camera looking straight up or down has no heading on the ground, so the world axes stay in
    // use.
    if (f.length() > 1e-6F) {
      fwd = f.normalized();
      right = {fwd.z, 0, -fwd.x};
    }
  }
  vec3 dir = right * h + fwd * v;
  float len = dir.length();
  // A full diagonal (1, 1) has length 1.41 and is cut to 1, while a half-tilted stick keeps its
  // slower pace.
  if (len > 1) dir = dir / len;
  vec3 to = object().position() + dir * (current_speed() * eng().delta_time());
  if (stay_in_play_area) {
    const terrain::area& a = terrain::play_area;
    to.x = std::clamp(to.x, a.x0 + edge_margin, a.x1 - edge_margin);
    to.z = std::clamp(to.z, a.z0 + edge_margin, a.z1 - edge_margin);
    // Sampled after the clamp, so the height belongs to the final spot.
    to.y = terrain::height(to.x, to.z);
  }
  object().set_position(to);
  if (len > 1e-6F) object().set_rotation(quat::look_rotation(dir));
}

void animal_controller::reflect(type_builder<animal_controller>& b) {
  b.field("walk_speed", &animal_controller::walk_speed)
      .field("run_speed", &animal_controller::run_speed)
      .field("camera_ref", &animal_controller::camera_ref)
      .field("start_event", &animal_controller::start_event)
      .field("health", &animal_controller::health)
      .field("stay_in_play_area", &animal_controller::stay_in_play_area);
}

}  // namespace prowl
