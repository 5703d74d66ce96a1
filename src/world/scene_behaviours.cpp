/*
 * Implements small, independent scene components that react to engine hooks: some act when
 * enabled, some move or turn their object each frame, and some put work off with a timed invoke.
 * They do not call one another. What they share lies outside them: the profile for the chosen
 * skin, the engine's random generator for delays and placements, and one static water event raised
 * late in the frame.
 */
#include "world/scene_behaviours.h"

#include <cmath>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace prowl {

namespace {

// Builds a rotation with the scalar part first. The axis must have length 1, or the result is not
// a pure rotation. For 90 degrees about (0, 1, 0) the half angle is 45 degrees, which gives about
// (0.707, 0, 0.707, 0).
quat axis_angle(vec3 axis, float degrees) {
  float half = degrees * 0.5F * 3.14159265358979F / 180.0F;
  float s = std::sin(half);
  return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

}  // namespace

// ---- AgainActiveScript

void AgainActiveScript::on_enable() {
  invoke<&AgainActiveScript::Active>(static_cast<float>(eng().random().range(15, 20)));
}

void AgainActiveScript::Active() {
  if (scene_object* c = object().child(0)) c->set_active(true);
  // Turning itself off lets a later enabling run on_enable again and draw a new delay.
  set_enabled(false);
}

void AgainActiveScript::reflect(type_builder<AgainActiveScript>& b) {
  b.op("Active", &AgainActiveScript::Active);
}

// ---- CameraMove

void CameraMove::update() {
  input_axes& in = eng().input();
  X += in.get_axis("Mouse X") * rSpeed;
  Y += in.get_axis("Mouse Y") * rSpeed;
  // The rotation is rebuilt each frame from the two summed angles, so the one set in the scene is
  // replaced at the first update. Pitch is applied before yaw, which keeps the horizon level.
  object().set_local_rotation(axis_angle({0, 1, 0}, X) * axis_angle({-1, 0, 0}, Y));
  float dt = eng().delta_time();
  vec3 p = object().position();
  // The direction is read after the turn above, so the flight follows this frame's heading. Only
  // the flight is scaled by frame time; pointer movement is already an amount per frame.
  p += object().forward() * (mSpeed * in.get_axis("Vertical") * dt);
  p += object().right() * (mSpeed * in.get_axis("Horizontal") * dt);
  object().set_position(p);
}

void CameraMove::reflect(type_builder<CameraMove>& b) {
  b.field("rSpeed", &CameraMove::rSpeed).field("mSpeed", &CameraMove::mSpeed);
}

// ---- DestroyScript

void DestroyScript::start() { invoke<&DestroyScript::DestroyObject>(1); }

void DestroyScript::DestroyObject() { object().owner().destroy(object()); }

void DestroyScript::reflect(type_builder<DestroyScript>& b) {
  b.op("DestroyObject", &DestroyScript::DestroyObject);
}

// ---- DisabledParticals

void DisabledParticals::on_enable() {
  // A switch-off left from an earlier activation would cut this one short.
  cancel_invoke<&DisabledParticals::DisabledPartical>();
  invoke<&DisabledParticals::DisabledPartical>(2);
}

void DisabledParticals::DisabledPartical() { object().set_active(false); }

void DisabledParticals::reflect(type_builder<DisabledParticals>& b) {
  b.op("DisabledPartical", &DisabledParticals::DisabledPartical);
}

// ---- EnabledSkillAgainScript

void EnabledSkillAgainScript::start() { isstart = false; }

void EnabledSkillAgainScript::DisabledBtn() {
  isstart = true;
  if (auto* btn = object().get_component<button>()) btn->set_enabled(false);
  if (auto* img = object().get_component<bar_image>()) img->set_fill(0);
}

void EnabledSkillAgainScript::update() {
  if (!isstart) return;
  auto* img = object().get_component<bar_image>();
  if (!img) return;
  // A rate of 0.05 per second fills the bar in 1 / 0.05 = 20 seconds; a frame of 0.02 seconds adds
  // 0.001.
  img->set_fill(img->fill() + eng().delta_time() * 0.05F);
  if (img->fill() >= 1) EnabledBtn();
}

void EnabledSkillAgainScript::EnabledBtn() {
  isstart = false;
  if (auto* btn = object().get_component<button>()) btn->set_enabled(true);
  // Sets the fill to exactly 1, which trims any overshoot of the last frame and also completes the
  // bar when this is called early as an op.
  if (auto* img = object().get_component<bar_image>()) img->set_fill(1);
}

void EnabledSkillAgainScript::reflect(type_builder<EnabledSkillAgainScript>& b) {
  b.op("DisabledBtn", &EnabledSkillAgainScript::DisabledBtn)
      .op("EnabledBtn", &EnabledSkillAgainScript::EnabledBtn);
}

// ---- FollowScript

void FollowScript::start() { isDis = true; }

void FollowScript::update() {
  if (!Target) return;
  vec3 here = object().position();
  vec3 there = Target->position();
  if (isDis) {
    float step = eng().delta_time();
    vec3 to = there - here;
    float d = to.length();
    // Landing on the target when it is within one step prevents overshooting, and also avoids
    // dividing by zero when both are at the same point. Otherwise a distance of 5 and a step of
    // 0.02 cover 0.004 of the way.
    here = d <= step ? there : here + to * (step / d);
    object().set_position(here);
  }
  // Decided after the move, for the next frame: a step from 3.01 to 2.99 units away ends the walk,
  // and a target that then moves off to 3.5 is followed from the frame after.
  isDis = distance(here, there) >= 3;
}

void FollowScript::reflect(type_builder<FollowScript>& b) {
  b.field("Target", &FollowScript::Target);
}

// ---- Scripttigerwater

void Scripttigerwater::start() { Walk = true; }

void Scripttigerwater::update() { walk(); }

void Scripttigerwater::walk() {
  // Once the water has cleared the flag, calls do nothing, whether they come from update or
  // through the op.
  if (!Walk) return;
  object().set_position(object().position() + object().forward() * eng().delta_time());
}

void Scripttigerwater::on_trigger_enter(scene_object& other) {
  if (!other.compare_tag("Water")) return;
  Walk = false;
  if (auto* anim = object().get_component<animator>()) anim->set_bool("Drink", true);
}

void Scripttigerwater::reflect(type_builder<Scripttigerwater>& b) {
  b.op("walk", &Scripttigerwater::walk);
}

// ---- TextureChangeScript

void TextureChangeScript::on_enable() {
  int skin = profile(eng().store()).get(keys::SelectedBus);
  // Skins count from 1 and the list from 0, so skin 3 takes mat[2]. A number outside the list, or
  // an empty list, leaves the material as it is.
  if (skin < 1 || skin > static_cast<int>(mat.size())) return;
  if (auto* mesh = object().get_component_in_children<visual>())
    mesh->material = mat[static_cast<std::size_t>(skin - 1)];
}

void TextureChangeScript::reflect(type_builder<TextureChangeScript>& b) {
  b.field("mat", &TextureChangeScript::mat);
}

// ---- textureoffset

void textureoffset::start() { rend = object().get_component<visual>(); }

void textureoffset::update() {
  // Computed from the total time and not added up per frame, so the frame rate does not affect it:
  // at 0.5, ten seconds give an offset of -5.
  if (rend) rend->texture_offset = {-static_cast<float>(eng().time() * scrollSpeed), 0};
}

void textureoffset::reflect(type_builder<textureoffset>& b) {
  b.field("scrollSpeed", &textureoffset::scrollSpeed);
}

// ---- SpawnSets

int SpawnSets::sets() const {
  const std::size_t n = object().children().size();
  // Whole sets only: 7 positions for 3 children make 2 sets and the last position goes unused. No
  // children gives 0 rather than a division by zero.
  return n ? static_cast<int>(positions.size() / n) : 0;
}

void SpawnSets::on_enable() {
  const int n = sets();
  if (n == 0) return;
  // The upper bound is not drawn, so the result is a valid set index from 0 to n - 1.
  chosen_ = eng().random().range(0, n);
  const auto& kids = object().children();
  // Set 2 with 4 children reads positions 8 to 11.
  for (std::size_t i = 0; i < kids.size(); ++i)
    kids[i]->set_local_position(positions[static_cast<std::size_t>(chosen_) * kids.size() + i]);
}

void SpawnSets::reflect(type_builder<SpawnSets>& b) { b.field("positions", &SpawnSets::positions); }

void SpawnSets::validate(SpawnSets& self, check_context& ctx) {
  const std::size_t n = self.object().children().size();
  // The test for no children must come first, since it guards the remainder and the divisions
  // below. An empty position list passes this test and is reported by the next one as 0 sets.
  if (n == 0 || self.positions.size() % n != 0)
    ctx.fault(&self.object(), "SpawnSets has " + std::to_string(self.positions.size()) +
                                  " positions for " + std::to_string(n) +
                                  " children: it needs a whole number of sets");
  else if (self.positions.size() / n < 3)
    ctx.fault(&self.object(), "SpawnSets has " + std::to_string(self.positions.size() / n) +
                                  " sets: a level needs at least three to vary its tries");
}

// ---- Turntable

void Turntable::update() {
  const float turn = degrees_per_second * eng().delta_time();
  // The new turn is multiplied on the left, so it goes about the parent's upright axis even when
  // the object is tilted. At 25 degrees per second a full turn takes 14.4 seconds.
  object().set_local_rotation(quat::from_euler({0, turn, 0}) * object().local_rotation());
}

void Turntable::reflect(type_builder<Turntable>& b) {
  b.field("degrees_per_second", &Turntable::degrees_per_second);
}

// ---- WaterHandlerScript

void WaterHandlerScript::late_update() {
  // The event is static, so every instance raises the same one; two handlers in a scene would
  // notify each listener twice a frame.
  if (!Water.empty()) Water.raise();
}

}  // namespace prowl
