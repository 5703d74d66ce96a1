#pragma once
// Sounds that follow what the cheetah does: its paws on the ground and its strikes on prey.
#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace prowl {

// One of its step sounds for each stride of ground the object covers, in turn; strides grow
// with speed, so a walk patters and a sprint drums.
class Footsteps : public component {
 public:
  std::vector<audio_source*> steps;  // the paw sounds, played in turn
  float stride = 0.7F;               // metres of a walking stride
  float stride_per_speed = 0.08F;    // metres more per metre a second
  float min_speed = 0.5F;            // slower than this is standing, not walking

  void on_enable() override;
  void update() override;
  static void reflect(type_builder<Footsteps>& b);

 private:
  vec3 last_{};
  bool placed_ = false;
  float travelled_ = 0;
  std::size_t next_ = 0;
};

// An animal's voice, heard from where it stands: its growl as each bout of fighting starts and
// its cry as it dies. Its clips call these from their animation events.
class AnimalVoice : public component {
 public:
  audio_source* growl = nullptr;  // heard as a bout of fighting starts
  audio_source* die = nullptr;    // null where the level controller already plays the death

  void Growl();  // the growl, from where it stands
  void Die();    // the death cry, unless the controller plays one
  static void reflect(type_builder<AnimalVoice>& b);
};

// Plays its sound when the object touches something tagged with one of `tags`.
class ContactSound : public component {
 public:
  audio_source* sound = nullptr;  // what a touch sounds like
  std::vector<std::string> tags;  // the tags that make it sound

  void on_trigger_enter(scene_object& other) override;
  static void reflect(type_builder<ContactSound>& b);
};

}  // namespace prowl
