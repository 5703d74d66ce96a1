// Sounds: every clip the content names shipped and decodable, the mixer's volumes, the sound
// setting, distance and pan, seamless theme loops, the SDL device (its dummy driver here) on the
// stored settings, and the committed files against a rebuild by the sound scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <utility>

#include "engine/file_bytes.h"
#include "frontend/audio_mixer.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "services/memory_store.h"
#include "services/scratch_dir.h"
#include "window/sdl_audio.h"

namespace prowl::testing {
namespace {

const std::filesystem::path sounds = std::filesystem::path(PROWL_SOURCE_CONTENT) / "sounds";

// Root mean square of one channel over `frames` mixed frames.
double rms(audio_mixer& m, std::size_t frames, int channel) {
  std::vector<int16_t> out(2 * frames);
  m.mix(out.data(), frames);
  double sum = 0;
  for (std::size_t i = 0; i < frames; ++i) sum += std::pow(out[2 * i + channel], 2.0);
  return std::sqrt(sum / static_cast<double>(frames));
}
double rms(audio_mixer& m, std::size_t frames) { return rms(m, frames, 0) + rms(m, frames, 1); }

TEST(Audio, EveryClipTheContentNamesIsShippedAndDecodes) {
  std::regex clip("\"clip\": *\"([^\"]+)\"");
  std::set<std::string> named;
  for (const auto& e : std::filesystem::recursive_directory_iterator(PROWL_SOURCE_CONTENT)) {
    if (e.path().extension() != ".json") continue;
    const std::string text = read_file_bytes<std::string>(e.path()).value_or("");
    for (std::sregex_iterator it(text.begin(), text.end(), clip), end; it != end; ++it)
      if (!(*it)[1].str().empty()) named.insert((*it)[1].str());
  }
  ASSERT_GT(named.size(), 20U);
  for (const std::string& n : named) {
    SCOPED_TRACE(n);
    auto pcm = decode_sound_file(sounds / (n + ".ogg"));
    ASSERT_TRUE(pcm) << "missing or not Ogg Vorbis";
    EXPECT_EQ(pcm->rate, audio_mixer::rate);
    const double seconds = static_cast<double>(pcm->frames()) / pcm->rate;
    const bool sting =
        n.find("sting") != std::string::npos || n.find("fanfare") != std::string::npos;
    if (audio_mixer::is_music(n)) {
      EXPECT_GE(seconds, 60.0) << "a theme plays a minute before it loops";
    } else if (!sting) {
      EXPECT_LT(seconds, 1.5) << "an effect is short";
    }
  }
}

// The seam of each theme: the jump from its last sample to its first is no bigger than the
// steps the music itself takes 99 times in 100.
TEST(Audio, ThemesLoopWithoutAClick) {
  for (const char* theme : {"menu_theme", "snow_theme", "desert_theme", "forest_theme"}) {
    SCOPED_TRACE(theme);
    auto pcm = decode_sound_file(sounds / (std::string(theme) + ".ogg"));
    ASSERT_TRUE(pcm);
    const auto& s = pcm->samples;
    const std::size_t ch = static_cast<std::size_t>(pcm->channels), n = pcm->frames();
    for (std::size_t c = 0; c < ch; ++c) {
      std::vector<int> steps;
      for (std::size_t i = 1; i < n; ++i)
        steps.push_back(std::abs(s[i * ch + c] - s[(i - 1) * ch + c]));
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
      const int p99 = steps[steps.size() * 99 / 100];
      const int seam = std::abs(s[c] - s[(n - 1) * ch + c]);
      EXPECT_LE(seam, p99) << "channel " << c;
    }
  }
}

TEST(Audio, VolumesAndTheSoundSettingAreObeyed) {
  // The level of one clip on a fresh mixer with these volumes.
  auto level = [](mixer_volumes v, const char* clip) {
    audio_mixer m(sounds);
    m.set_volumes(v);
    m.play(clip, audio_mixer::is_music(clip));
    return rms(m, 4096);
  };
  const double coin = level({}, "coin"), theme = level({.music = 1}, "menu_theme");
  EXPECT_GT(coin, 100);
  EXPECT_GT(theme, 100);
  EXPECT_NEAR(level({.music = 1, .effects = 0.5F}, "coin") / coin, 0.5, 0.02);
  // Each bus follows its own volume only.
  EXPECT_EQ(level({.music = 0, .effects = 1}, "menu_theme"), 0);
  EXPECT_NEAR(level({.music = 1, .effects = 0}, "menu_theme") / theme, 1, 0.02);
  EXPECT_NEAR(level({.music = 0, .effects = 1}, "coin") / coin, 1, 0.02);

  // Sound off silences everything at once, and nothing starts while it is off.
  audio_mixer m(sounds);
  m.play("menu_theme", true);
  m.play("coin", false);
  m.set_muted(true);
  EXPECT_EQ(m.playing(), 0U);
  m.play("coin", false);
  m.play("menu_theme", true);
  EXPECT_EQ(rms(m, 4096), 0);
  m.set_muted(false);
  m.play("coin", false);
  EXPECT_GT(rms(m, 4096), 100);
}

TEST(Audio, AFarGrowlIsQuieterThanANearOneAndPansToItsSide) {
  auto level = [](audio_point at, int channel) {
    audio_mixer m(sounds);
    m.set_listener({0, 0, 0}, {1, 0, 0});
    m.play_at("bear_attack", false, at);
    return rms(m, 16384, channel);
  };
  const double near = level({0, 0, 5}, 0), far = level({0, 0, 40}, 0);
  EXPECT_GT(near, 100);
  EXPECT_LT(far, near / 4);
  EXPECT_EQ(level({0, 0, 80}, 0), 0) << "past the far distance nothing is heard";
  EXPECT_GT(level({8, 0, 0}, 1), 3 * level({8, 0, 0}, 0)) << "a bear on the right";
}

TEST(Audio, AHerdIsLimitedAndThemesCrossFade) {
  audio_mixer m(sounds);
  for (int i = 0; i < 6; ++i) m.play("deer_attack", false);
  EXPECT_EQ(m.playing(), audio_mixer::voices_per_clip);

  audio_mixer music(sounds);
  music.play("menu_theme", true);
  music.play("menu_theme", true);  // again: it keeps playing
  EXPECT_EQ(music.playing(), 1U);
  music.stop("menu_theme");  // the menu scene unloads
  music.play("desert_theme", true);
  EXPECT_EQ(music.music(), "desert_theme");
  // Halfway through the fade both are heard; after it only the new theme remains.
  const auto fade = static_cast<std::size_t>(audio_mixer::music_fade_seconds * audio_mixer::rate);
  std::vector<int16_t> out(2 * fade);
  music.mix(out.data(), fade / 4);
  EXPECT_EQ(music.playing(), 1U) << "the old theme is leaving";
  music.mix(out.data(), fade);
  EXPECT_EQ(music.playing(), 1U);
  EXPECT_GT(rms(music, 4096), 100);
}

// The page fetches the themes and the level's sounds after the menu: a clip asked for before its
// file is there plays once it is.
TEST(Audio, AClipWhoseFileComesLaterPlaysOnceItIsThere) {
  scratch_dir dir;
  audio_mixer m(dir.path());
  for (const char* clip : {"menu_theme", "click"}) {
    SCOPED_TRACE(clip);
    m.play(clip, true);
    EXPECT_EQ(m.playing(), 0U);
    std::filesystem::copy_file(sounds / (std::string(clip) + ".ogg"),
                               dir.path() / (std::string(clip) + ".ogg"));
    m.play(clip, true);
    EXPECT_EQ(m.playing(), 1U);
    EXPECT_GT(rms(m, 4410), 10.0);
    m.stop(clip);
    rms(m, audio_mixer::rate);  // the theme fades out
  }
  EXPECT_EQ(m.music(), "");
}

TEST(Audio, NamesOnlyNeverPaths) {
  audio_mixer m(sounds);
  for (const char* bad : {"no_such_clip", "../sounds/coin", "/etc/passwd", ""}) m.play(bad, false);
  EXPECT_EQ(m.playing(), 0U);
}

TEST(Audio, TheSdlDeviceFollowsTheStoredVolumesAndTheSoundSwitch) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  memory_store store;
  profile p(store);
  sdl_audio out(sounds, [&] { return read_sound_gains(store); });
  ASSERT_TRUE(out.open()) << SDL_GetError();
  auto volumes = [&] {
    out.update();  // a frame
    const mixer_volumes v = out.mixer().volumes();
    return std::pair{v.music, v.effects};
  };
  EXPECT_EQ(volumes(), std::pair(0.8F, 1.0F)) << "the profile's defaults";
  p.set(keys::MusicVolume, 25);
  p.set(keys::EffectsVolume, 60);
  EXPECT_EQ(volumes(), std::pair(0.25F, 0.6F));
  out.play("coin", false);
  EXPECT_EQ(out.playing(), 1U);

  p.set(keys::Sound, 1);  // the menu switched sound off
  EXPECT_EQ(volumes(), std::pair(0.0F, 0.0F));
  EXPECT_EQ(out.playing(), 0U);
  out.play("coin", false);
  EXPECT_EQ(out.playing(), 0U) << "nothing starts while sound is off";

  p.set(keys::Sound, 0);  // and on again, at the stored volumes
  EXPECT_EQ(volumes(), std::pair(0.25F, 0.6F));
  out.play("coin", false);
  EXPECT_EQ(out.playing(), 1U);
}

// The committed sounds are what the scripts make: rebuilt here when the tools are installed.
TEST(Audio, CommittedSoundsMatchARebuild) {
  const char* tools =
      "command -v fluidsynth >/dev/null && command -v oggenc >/dev/null && "
      "test -f /usr/share/sounds/sf2/FluidR3_GM.sf2 && "
      "/usr/bin/python3 -c 'import numpy' 2>/dev/null";
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the rebuild runs in the plain build only: it checks the scripts, not our code";
#endif
  if (std::system(tools) != 0)
    GTEST_SKIP() << "sound tools missing (scripts/setup.sh --sound installs them): not rebuilt";
  scratch_dir dir;
  const std::string cmd = "/usr/bin/python3 " + std::string(PROWL_SOURCE_CONTENT) +
                          "/tools/sound/build_sounds.py --out " + dir.path().string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int compared = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_TRUE(read_file_bytes(e.path()) == read_file_bytes(sounds / e.path().filename()))
        << e.path().filename() << " differs from the committed file";
    ++compared;
  }
  EXPECT_GT(compared, 20);
}

}  // namespace
}  // namespace prowl::testing
