/*
 * Keeps the playing state here, timed by the engine's clock, so play, stop and is_playing still
 * work when the engine has no audio output. Disabling the component stops its sound.
 */
#include "engine/audio_source.h"

#include "engine/engine.h"

namespace prowl {

void audio_source::play() {
  playing_ = true;
  started_ = eng().unscaled_time();
  eng().record_sound(object(), "play");
  if (auto* out = eng().audio()) {
    if (spatial) {
      const vec3 at = object().position();
      out->play_at(clip, loop, {at.x, at.y, at.z});
    } else {
      out->play(clip, loop);
    }
  }
}

void audio_source::stop() {
  if (!playing_) return;
  playing_ = false;
  eng().record_sound(object(), "stop");
  if (auto* out = eng().audio()) out->stop(clip);
}

bool audio_source::is_playing() const {
  if (!playing_) return false;
  // A one-shot ends by the clock: with length 2 and a start at 10, it plays at 11.9 but not at 12.
  // The flag stays set until stop().
  return loop || eng().unscaled_time() - started_ < static_cast<double>(length);
}

void audio_source::on_enable() {
  if (play_on_awake) play();
}

void audio_source::on_disable() { stop(); }

void audio_source::reflect(type_builder<audio_source>& b) {
  b.field("clip", &audio_source::clip)
      .field("length", &audio_source::length, {0.001, 86400})  // seconds
      .field("loop", &audio_source::loop)
      .field("play_on_awake", &audio_source::play_on_awake)
      .field("spatial", &audio_source::spatial)
      .op("Play", &audio_source::play)
      .op("Stop", &audio_source::stop);
}

}  // namespace prowl
