/*
 * Plays sounds from what an object does: Footsteps adds up the ground covered each frame and plays
 * a step per stride, AnimalVoice plays when called by name, and ContactSound when a tagged object
 * enters its trigger. A source left null stays silent.
 */
#include "world/sound_behaviours.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace prowl {

void Footsteps::on_enable() {
  placed_ = false;
  travelled_ = 0;
}

void Footsteps::update() {
  const vec3 now = object().position();
  const float dt = eng().delta_time();
  // The first frame after enabling only records the position, so a move made while disabled is no
  // step. A zero dt must not reach the division below.
  if (!placed_ || dt <= 0) {
    last_ = now;
    placed_ = true;
    return;
  }
  // Ground covered, not height: a jump or a slope's climb is not a step.
  const float dx = now.x - last_.x, dz = now.z - last_.z;
  last_ = now;
  const float moved = std::sqrt(dx * dx + dz * dz);
  const float speed = moved / dt;
  if (speed < min_speed || steps.empty()) {
    travelled_ = 0;
    return;
  }
  travelled_ += moved;
  const float length = stride + stride_per_speed * speed;
  if (travelled_ < length) return;
  // At 5 units per second a stride is 0.7 + 0.08 * 5 = 1.1; after 1.3 travelled, 0.2 carries over.
  // A long frame still plays one sound.
  travelled_ = std::fmod(travelled_, length);
  audio_source* s = steps[next_ % steps.size()];
  next_ = (next_ + 1) % steps.size();
  if (s) s->play();
}

void Footsteps::reflect(type_builder<Footsteps>& b) {
  b.field("steps", &Footsteps::steps)
      .field("stride", &Footsteps::stride)
      .field("stride_per_speed", &Footsteps::stride_per_speed)
      .field("min_speed", &Footsteps::min_speed);
}

void AnimalVoice::Growl() {
  if (growl) growl->play();
}

void AnimalVoice::Die() {
  if (die) die->play();
}

void AnimalVoice::reflect(type_builder<AnimalVoice>& b) {
  b.field("growl", &AnimalVoice::growl)
      .field("die", &AnimalVoice::die)
      .op("Growl", &AnimalVoice::Growl)
      .op("Die", &AnimalVoice::Die);
}

void ContactSound::on_trigger_enter(scene_object& other) {
  if (sound && std::find(tags.begin(), tags.end(), other.tag()) != tags.end()) sound->play();
}

void ContactSound::reflect(type_builder<ContactSound>& b) {
  b.field("sound", &ContactSound::sound).field("tags", &ContactSound::tags);
}

}  // namespace prowl
