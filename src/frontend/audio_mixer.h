#pragma once
// The game's mixer, without any device: Ogg Vorbis (or WAV) clips from the content's sounds
// folder mixed into 16-bit stereo. Music ("*_theme" clips) is streamed and cross-fades when one
// theme follows another; effects are decoded once, limited to a few voices per clip, and, when
// played at a place, panned and attenuated by their distance from the listener. A device (SDL on
// the desktop, the page's audio in the browser) calls mix() from its own thread; every public
// call takes the mixer's lock.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "screen/sound_file.h"

namespace prowl {

class engine;

// Puts the listener where the view's eye is, its right where the screen's right is.
void hear_from_view(const engine& eng, audio_output& out);

struct mixer_volumes {
  float music = 0.8F;    // 0..1
  float effects = 1.0F;  // 0..1
};

class audio_mixer final : public audio_output {
 public:
  static constexpr int rate = mixer_rate;
  static constexpr std::size_t voices_per_clip = 3;  // a herd's growls do not pile up and clip
  static constexpr float music_fade_seconds = 1.2F;
  // Distance attenuation: full within near_distance, silent past far_distance (world units).
  static constexpr float near_distance = 4.0F;
  static constexpr float far_distance = 60.0F;

  explicit audio_mixer(std::filesystem::path sounds_dir);
  ~audio_mixer() override;
  audio_mixer(const audio_mixer&) = delete;
  audio_mixer& operator=(const audio_mixer&) = delete;

  void play(std::string_view clip, bool loop) override;
  void play_at(std::string_view clip, bool loop, audio_point where) override;
  void stop(std::string_view clip) override;
  void set_listener(audio_point position, audio_point right) override;

  // Muted silences everything at once (the game's sound setting); volumes scale the two buses.
  void set_muted(bool muted);
  void set_volumes(mixer_volumes v);
  mixer_volumes volumes() const;

  // Fills `frames` stereo frames (2 * frames samples).
  void mix(int16_t* out, std::size_t frames);
  std::size_t playing() const;
  // The music clip heard now (the one fading in), or empty.
  std::string music() const;

  static bool is_music(std::string_view clip);

 private:
  struct stream;
  struct voice {
    std::string clip;
    std::shared_ptr<const pcm_clip> pcm;  // effects
    std::shared_ptr<stream> music;        // music
    std::size_t pos = 0;                  // frames played (effects)
    bool loop = false;
    bool spatial = false;
    audio_point where{};
    float fade = 1;       // music: current fade gain
    float fade_step = 0;  // per frame; negative fades out and ends the voice
  };

  std::shared_ptr<const pcm_clip> effect(const std::string& clip);
  std::shared_ptr<stream> open_stream(const std::string& clip);
  void start(std::string_view clip, bool loop, const audio_point* where);
  void gains(const voice& v, float& left, float& right) const;

  std::filesystem::path dir_;
  mutable std::mutex lock_;
  std::map<std::string, std::shared_ptr<const pcm_clip>, std::less<>> cache_;
  std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>, std::less<>> files_;
  std::vector<voice> voices_;
  std::vector<float> acc_;
  std::vector<int16_t> scratch_;
  bool muted_ = false;
  mixer_volumes volumes_;
  audio_point listener_{};
  audio_point right_{1, 0, 0};
};

}  // namespace prowl
