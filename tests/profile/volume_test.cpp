// The sound settings as gains: Sound off mutes and silences both, the volumes are percent, kept
// in 0..100.
#include "profile/volume.h"

#include <gtest/gtest.h>

#include "profile/keys.h"
#include "profile/profile.h"
#include "services/memory_store.h"

namespace prowl {
namespace {

TEST(SoundGains, FollowTheSoundSwitchAndTheTwoVolumes) {
  struct gain_case {
    int sound, music, effects;
    float want_music, want_effects;
    bool want_muted;
  };
  // Sound is 0 for on and 1 for off. Volumes of 150 and -5 are cut to 100 and 0 percent, giving
  // gains of 1 and 0. With effects at 0 the result is still not muted, since muted follows the
  // switch and not the volumes.
  for (auto c : {gain_case{0, 100, 100, 1, 1, false}, gain_case{0, 50, 0, 0.5F, 0, false},
                 gain_case{1, 100, 80, 0, 0, true}, gain_case{0, 150, -5, 1, 0, false}}) {
    memory_store store;
    profile p(store);
    p.set(keys::Sound, c.sound);
    p.set(keys::MusicVolume, c.music);
    p.set(keys::EffectsVolume, c.effects);
    sound_gains g = read_sound_gains(store);
    EXPECT_FLOAT_EQ(g.music, c.want_music) << c.sound << " " << c.music;
    EXPECT_FLOAT_EQ(g.effects, c.want_effects) << c.sound << " " << c.effects;
    EXPECT_EQ(g.muted, c.want_muted) << c.sound;
  }
  memory_store fresh;
  // Nothing is stored here, so the gains come from the defaults, 80 percent for music and 100 for
  // effects, with sound on.
  const sound_gains defaults = read_sound_gains(fresh);
  EXPECT_FLOAT_EQ(defaults.music, 0.8F) << "music a little under the effects by default";
  EXPECT_FLOAT_EQ(defaults.effects, 1);
  EXPECT_FALSE(defaults.muted);
}

}  // namespace
}  // namespace prowl
