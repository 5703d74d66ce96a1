#pragma once
// What the game needs of a device, as a web page has it: links opened in a new tab, sound
// through Web Audio, the profile folder copied to IndexedDB. The page's script (web/shell.html)
// holds the browser half of each.
#include <functional>
#include <string>
#include <string_view>

#include "platform/audio.h"
#include "platform/links.h"

namespace prowl {

// Only web and store addresses open, each in a new tab without access to this page; anything
// else (a script, data or file address) is refused.
bool browser_may_open(std::string_view url);

class browser_links final : public link_opener {
 public:
  void open(std::string_view url) override;
};

// Clips are WAV files under the content's sounds folder; the browser decodes them. Nothing is
// heard before the player's first touch (browsers start sound only then) nor while muted.
class browser_audio final : public audio_output {
 public:
  explicit browser_audio(std::function<bool()> muted) : muted_(std::move(muted)) {}
  void play(std::string_view clip, bool loop) override;
  void stop(std::string_view clip) override;
  // Once a frame: silences everything as soon as the setting turns sound off.
  void update();

 private:
  std::function<bool()> muted_;
  bool was_muted_ = false;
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
