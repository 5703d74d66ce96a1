#include "profile/volume.h"

#include <algorithm>

#include "profile/profile.h"

namespace prowl {

sound_gains read_sound_gains(key_value_store& store) {
  profile p(store);
  if (p.get(keys::Sound) != 0) return {0, 0};
  auto gain = [](int percent) { return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0F; };
  return {gain(p.get(keys::MusicVolume)), gain(p.get(keys::EffectsVolume))};
}

bool is_music_clip(std::string_view clip) {
  return clip.find("theme") != std::string_view::npos ||
         clip.find("music") != std::string_view::npos;
}

}  // namespace prowl
