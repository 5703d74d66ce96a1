#pragma once
// What the game needs of a device, as a web page has it: links opened in a new tab, sound
// through Web Audio, the profile folder copied to IndexedDB. The page's script (web/shell.html)
// holds the browser half of each.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "frontend/audio_mixer.h"
#include "platform/audio.h"
#include "platform/links.h"
#include "profile/volume.h"

namespace prowl {

// Only web and store addresses open, each in a new tab without access to this page; anything
// else (a script, data or file address) is refused.
bool browser_may_open(std::string_view url);

class browser_links final : public link_opener {
 public:
  bool open(std::string_view url) override;
};

// The page's sound is the desktop's mixer: themes streamed (decoded as they play) and cross-faded,
// effects placed by the listener (panned and attenuated with distance). The page's script pulls
// its one stereo stream (mix) into the page's audio; the volumes are applied here. Nothing is
// heard before the player's first touch (browsers start sound only then) nor while muted: a
// theme or a loop asked for before it starts with it, a passing effect is dropped rather than
// heard late.
class browser_audio final : public audio_output {
 public:
  // settings is asked at every play and every frame.
  explicit browser_audio(std::function<sound_gains()> settings,
                         std::filesystem::path sounds = "/content/sounds");
  void play(std::string_view clip, bool loop) override;
  void play_at(std::string_view clip, bool loop, audio_point where) override;
  void stop(std::string_view clip) override;
  void set_listener(audio_point position, audio_point right) override {
    mixer_.set_listener(position, right);
  }
  // Once a frame: the mixer follows the volumes, and sound turned off stops everything.
  void update();
  // The volumes last handed to the mixer.
  sound_gains sent() const { return sent_; }
  // The next `frames` stereo frames at the mixer's rate, for the page's audio.
  void mix(int16_t* out, std::size_t frames);
  // More of the content arrived: a theme asked for before its file was there starts now.
  void files_arrived();
  // The theme heard now, or empty.
  std::string music() const { return mixer_.music(); }

 private:
  bool muted() const { return settings_ && settings_().muted; }
  std::function<sound_gains()> settings_;
  audio_mixer mixer_;
  std::string wanted_;  // the theme last asked for, until it is stopped
  bool wanted_loop_ = false;
  sound_gains sent_;
  bool sent_once_ = false;
  bool heard_ = false;  // the page's audio has asked for sound
};

// The profile folder lives in memory and is copied to IndexedDB. A copy starts after any frame
// whose commit changed a file there (one at a time; a change during a copy starts another).
class profile_sync {
 public:
  explicit profile_sync(std::string folder) : folder_(std::move(folder)) {}
  // True when a copy was asked for.
  bool after_frame();
  void now();

 private:
  std::string stamp() const;
  std::string folder_;
  std::string last_;
};

}  // namespace prowl
