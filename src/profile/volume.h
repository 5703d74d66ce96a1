#pragma once
// The one place the sound settings are read: Sound's on and off and the two volumes, as the gains
// an audio output applies.
#include <string_view>

#include "platform/store.h"

namespace prowl {

struct sound_gains {
  float music = 1, effects = 1;  // 0 silent to 1 full; both 0 while Sound is off
};

sound_gains read_sound_gains(key_value_store& store);

// Music clips are the looping themes; everything else is an effect.
bool is_music_clip(std::string_view clip);

}  // namespace prowl
