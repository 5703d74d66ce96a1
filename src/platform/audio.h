#pragma once
#include <string_view>

namespace prowl {

// A place in the world, in world units.
struct audio_point {
  float x = 0, y = 0, z = 0;
};

// Sound output. The engine tells it what starts and stops; a device plays it or nothing does.
class audio_output {
 public:
  virtual ~audio_output() = default;
  virtual void play(std::string_view clip, bool loop) = 0;
  // A sound at a place: outputs that know where the listener is pan and attenuate it.
  virtual void play_at(std::string_view clip, bool loop, audio_point /*where*/) {
    play(clip, loop);
  }
  virtual void stop(std::string_view clip) = 0;
  // Where the ears are (the camera) and which way is their right.
  virtual void set_listener(audio_point /*position*/, audio_point /*right*/) {}
};

}  // namespace prowl
