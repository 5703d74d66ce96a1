/*
 * Turns the saved sound settings into gains; any nonzero Sound mutes both.
 */
#include "profile/volume.h"

#include <algorithm>

#include "profile/profile.h"

namespace prowl {

sound_gains read_sound_gains(key_value_store& store) {
  profile p(store);
  if (p.get(keys::Sound) != 0) return {0, 0, true};
  // Profile ints arrive unclamped, so a stored 250 is held to 100 here, giving 1.0.
  auto gain = [](int percent) { return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0F; };
  return {gain(p.get(keys::MusicVolume)), gain(p.get(keys::EffectsVolume)), false};
}

}  // namespace prowl
