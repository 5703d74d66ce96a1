#pragma once
// The game's sounds through an SDL2 audio device: the shared mixer fills the device's buffer;
// it follows the menu's sound setting and the two volumes.
#include <SDL.h>

#include <filesystem>
#include <functional>

#include "frontend/audio_mixer.h"
#include "platform/audio.h"
#include "profile/volume.h"

namespace prowl {

class sdl_audio final : public audio_output {
 public:
  // settings is asked at every play and every frame.
  sdl_audio(std::filesystem::path sounds_dir, std::function<sound_gains()> settings);
  ~sdl_audio() override;
  sdl_audio(const sdl_audio&) = delete;
  sdl_audio& operator=(const sdl_audio&) = delete;

  // Opens the default output device; false when there is none (the game stays silent).
  bool open();
  void play(std::string_view clip, bool loop) override;
  void play_at(std::string_view clip, bool loop, audio_point where) override;
  void stop(std::string_view clip) override;
  void set_listener(audio_point position, audio_point right) override {
    mixer_.set_listener(position, right);
  }
  // Once a frame: the volumes as they are set now, and silence as soon as sound is turned off.
  void update();
  std::size_t playing() const { return dev_ ? mixer_.playing() : 0; }
  audio_mixer& mixer() { return mixer_; }

 private:
  static void fill(void* self, Uint8* stream, int len);
  bool muted() const { return settings_ && settings_().muted; }

  audio_mixer mixer_;
  std::function<sound_gains()> settings_;
  SDL_AudioDeviceID dev_ = 0;
};

}  // namespace prowl
