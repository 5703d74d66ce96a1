// The sound settings as gains: Sound off silences both, the volumes are percent, kept in 0..100.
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
  };
  for (auto c : {gain_case{0, 100, 100, 1, 1}, gain_case{0, 50, 0, 0.5F, 0},
                 gain_case{1, 100, 80, 0, 0}, gain_case{0, 150, -5, 1, 0}}) {
    memory_store store;
    profile p(store);
    p.set(keys::Sound, c.sound);
    p.set(keys::MusicVolume, c.music);
    p.set(keys::EffectsVolume, c.effects);
    sound_gains g = read_sound_gains(store);
    EXPECT_FLOAT_EQ(g.music, c.want_music) << c.sound << " " << c.music;
    EXPECT_FLOAT_EQ(g.effects, c.want_effects) << c.sound << " " << c.effects;
  }
  memory_store fresh;
  EXPECT_FLOAT_EQ(read_sound_gains(fresh).music, 1) << "full volume by default";
  EXPECT_TRUE(is_music_clip("menu_theme"));
  EXPECT_FALSE(is_music_clip("pick_chime"));
}

}  // namespace
}  // namespace prowl
