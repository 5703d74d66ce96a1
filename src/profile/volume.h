#pragma once
// The one place the sound settings are read: Sound's on and off and the two volumes, as an audio
// output applies them.
#include "platform/store.h"

namespace prowl {

struct sound_gains {
  float music = 1, effects = 1;  // 0 silent to 1 full; both 0 while Sound is off
  bool muted = false;            // Sound off: whatever plays stops at once, nothing starts
};

sound_gains read_sound_gains(key_value_store& store);

}  // namespace prowl
