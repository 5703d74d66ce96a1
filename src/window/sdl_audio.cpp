/*
 * Plays clips by letting SDL pull mixed samples out of the mixer through a callback. Until open()
 * succeeds dev_ is zero, and play, stop and update do nothing.
 */
#include "window/sdl_audio.h"

namespace prowl {

sdl_audio::sdl_audio(std::filesystem::path sounds_dir, std::function<sound_gains()> settings)
    : mixer_(std::move(sounds_dir)), settings_(std::move(settings)) {}

sdl_audio::~sdl_audio() {
  // Closing the device ends the callbacks, which use mixer_; the members are destroyed only after
  // this body.
  if (dev_) SDL_CloseAudioDevice(dev_);
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool sdl_audio::open() {
  if (dev_) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, got{};
  want.freq = audio_mixer::rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &sdl_audio::fill;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the device really takes.
  dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (!dev_) return false;
  // SDL opens a device paused, so no callback comes before this.
  SDL_PauseAudioDevice(dev_, 0);
  return true;
}

void sdl_audio::play(std::string_view clip, bool loop) {
  if (!dev_ || muted()) return;
  mixer_.play(clip, loop);
}

void sdl_audio::play_at(std::string_view clip, bool loop, audio_point where) {
  if (!dev_ || muted()) return;
  mixer_.play_at(clip, loop, where);
}

void sdl_audio::stop(std::string_view clip) {
  // Not held back by muting, so a loop begun earlier can still be ended.
  if (dev_) mixer_.stop(clip);
}

void sdl_audio::update() {
  if (!dev_ || !settings_) return;
  const sound_gains g = settings_();
  mixer_.set_muted(g.muted);
  mixer_.set_volumes({g.music, g.effects});
}

void sdl_audio::fill(void* self, Uint8* stream, int len) {
  // SDL counts bytes, the mixer stereo frames of four bytes: 4096 bytes are 1024 frames.
  static_cast<sdl_audio*>(self)->mixer_.mix(reinterpret_cast<int16_t*>(stream),
                                            static_cast<std::size_t>(len) / (2 * sizeof(int16_t)));
}

}  // namespace prowl
