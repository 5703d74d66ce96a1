#pragma once
// A sound on an object: play, stop, is playing. Every play and stop is recorded on the engine.
#include <string>

#include "engine/component.h"
#include "engine/registry.h"

namespace prowl {

class audio_source : public component {
 public:
  std::string clip;
  float length = 1;  // seconds; a looping sound plays until stopped
  bool loop = false;
  bool play_on_awake = false;
  bool spatial = false;  // heard from where its object stands, not everywhere alike

  void play();
  void stop();
  bool is_playing() const;

  void on_enable() override;
  void on_disable() override;
  static void reflect(type_builder<audio_source>& b);

 private:
  bool playing_ = false;
  double started_ = 0;
};

}  // namespace prowl
