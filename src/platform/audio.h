#pragma once
#include <string_view>

namespace prowl {

// Sound output. The engine tells it what starts and stops; a device plays it or nothing does.
class audio_output {
 public:
  virtual ~audio_output() = default;
  virtual void play(std::string_view clip, bool loop) = 0;
  virtual void stop(std::string_view clip) = 0;
};

}  // namespace prowl
