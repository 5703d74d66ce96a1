#pragma once
// The game's sounds through SDL2 audio: clips are WAV files in the content's sounds folder, mixed
// into one 16-bit stereo stream; nothing is heard while the menu's sound setting is off.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace prowl {

class sdl_audio final : public audio_output {
 public:
  // muted is asked at every play and every frame.
  sdl_audio(std::filesystem::path sounds_dir, std::function<bool()> muted);
  ~sdl_audio() override;
  sdl_audio(const sdl_audio&) = delete;
  sdl_audio& operator=(const sdl_audio&) = delete;

  // Opens the default output device; false when there is none (the game stays silent).
  bool open();
  void play(std::string_view clip, bool loop) override;
  void stop(std::string_view clip) override;
  // Once a frame: silences everything as soon as the setting turns sound off.
  void update();
  std::size_t playing() const;

 private:
  struct samples {
    std::vector<int16_t> data;  // interleaved stereo at the device rate
  };
  struct voice {
    std::string clip;
    std::shared_ptr<const samples> s;
    std::size_t pos = 0;
    bool loop = false;
  };
  std::shared_ptr<const samples> load(const std::string& clip);
  static void mix(void* self, Uint8* stream, int len);

  std::filesystem::path dir_;
  std::function<bool()> muted_;
  SDL_AudioDeviceID dev_ = 0;
  SDL_AudioSpec device_{};
  std::map<std::string, std::shared_ptr<const samples>, std::less<>> cache_;
  std::vector<voice> voices_;
};

}  // namespace prowl
