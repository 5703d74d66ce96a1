/*
 * Plays named WAV clips by mixing them into one stereo stream that SDL pulls through a callback.
 * open() must succeed first, as play, stop and update do nothing without a device. play() takes a
 * converted clip from the cache and adds a voice, and mix() advances the voices on SDL's audio
 * thread. voices_ is shared between the two threads, so the other methods touch it only with the
 * device locked.
 */
#include "app/window/sdl_audio.h"

#include <algorithm>
#include <cstring>

namespace prowl {

sdl_audio::sdl_audio(std::filesystem::path sounds_dir, std::function<bool()> muted)
    : dir_(std::move(sounds_dir)), muted_(std::move(muted)) {}

sdl_audio::~sdl_audio() {
  // Closing the device first ends the callback, which reads voices_ through the raw this pointer.
  if (dev_) SDL_CloseAudioDevice(dev_);
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool sdl_audio::open() {
  if (dev_) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &sdl_audio::mix;
  want.userdata = this;
  // With no format changes allowed, SDL converts for the hardware itself and mix() can rely on
  // 16-bit stereo.
  dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &device_, 0);
  if (!dev_) return false;
  // SDL opens devices paused, so the callback starts only here.
  SDL_PauseAudioDevice(dev_, 0);
  return true;
}

std::shared_ptr<const sdl_audio::samples> sdl_audio::load(const std::string& clip) {
  if (auto it = cache_.find(clip); it != cache_.end()) return it->second;
  std::shared_ptr<const samples> out;
  // Clip names are names, not paths: anything with a separator stays silent.
  if (!clip.empty() && clip.find('/') == std::string::npos &&
      clip.find("..") == std::string::npos) {
    std::string file = (dir_ / (clip + ".wav")).string();
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(file.c_str(), &wav, &buf, &len)) {
      SDL_AudioCVT cvt;
      if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 2,
                            device_.freq) >= 0) {
        // The conversion runs in place and may grow the data, so the buffer is len_mult times the
        // file's length.
        std::vector<Uint8> work(static_cast<std::size_t>(len) *
                                static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(work.data(), buf, len);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(len);
        if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
          auto s = std::make_shared<samples>();
          int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(len);
          s->data.resize(static_cast<std::size_t>(bytes) / sizeof(int16_t));
          std::memcpy(s->data.data(), work.data(), s->data.size() * sizeof(int16_t));
          out = std::move(s);
        }
      }
      SDL_FreeWAV(buf);
    }
  }
  // A failed load is cached as null too, so a missing clip is not looked up on disk at each play.
  cache_[clip] = out;
  return out;
}

void sdl_audio::play(std::string_view clip, bool loop) {
  if (!dev_ || (muted_ && muted_())) return;
  auto s = load(std::string(clip));
  // An empty looping clip would never be removed by mix(), so it gets no voice.
  if (!s || s->data.empty()) return;
  SDL_LockAudioDevice(dev_);
  // A clip plays once at a time: playing it again starts it over.
  std::erase_if(voices_, [&](const voice& v) { return v.clip == clip; });
  voices_.push_back({std::string(clip), std::move(s), 0, loop});
  SDL_UnlockAudioDevice(dev_);
}

void sdl_audio::stop(std::string_view clip) {
  if (!dev_) return;
  SDL_LockAudioDevice(dev_);
  std::erase_if(voices_, [&](const voice& v) { return v.clip == clip; });
  SDL_UnlockAudioDevice(dev_);
}

void sdl_audio::update() {
  if (!dev_ || !muted_ || !muted_()) return;
  SDL_LockAudioDevice(dev_);
  // Voices are dropped, not paused: a looping clip stays silent after unmuting until it is played
  // again.
  voices_.clear();
  SDL_UnlockAudioDevice(dev_);
}

std::size_t sdl_audio::playing() const {
  if (!dev_) return 0;
  SDL_LockAudioDevice(dev_);
  std::size_t n = voices_.size();
  SDL_UnlockAudioDevice(dev_);
  return n;
}

// SDL holds the device lock during this call, so voices_ needs no further locking. Sums are kept
// in 32 bits and clamped at the end: 30000 + 10000 gives 32767 instead of wrapping round.
void sdl_audio::mix(void* self, Uint8* stream, int len) {
  auto& a = *static_cast<sdl_audio*>(self);
  auto* out = reinterpret_cast<int16_t*>(stream);
  std::size_t n = static_cast<std::size_t>(len) / sizeof(int16_t);
  std::vector<int32_t> acc(n, 0);
  for (auto& v : a.voices_) {
    const auto& d = v.s->data;
    for (std::size_t i = 0; i < n && v.pos < d.size(); ++i) {
      acc[i] += d[v.pos++];
      if (v.pos >= d.size() && v.loop) v.pos = 0;
    }
  }
  std::erase_if(a.voices_, [](const voice& v) { return !v.loop && v.pos >= v.s->data.size(); });
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}

}  // namespace prowl
