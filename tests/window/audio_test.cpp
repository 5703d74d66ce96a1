// Sounds through SDL audio (its dummy driver here): clips from content/sounds, the sound setting
// obeyed, and every clip the content names shipped as a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/window/sdl_audio.h"

namespace prowl::testing {
namespace {

const std::filesystem::path sounds = std::filesystem::path(PROWL_SOURCE_CONTENT) / "sounds";

TEST(Audio, PlaysClipsStopsThemAndStaysSilentWhileSoundIsOff) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  bool muted = false;
  sdl_audio out(sounds, [&] { return muted; });
  ASSERT_TRUE(out.open()) << SDL_GetError();
  out.play("menu_theme", true);
  out.play("menu_theme", true);  // again: starts over, still one voice
  EXPECT_EQ(out.playing(), 1U);
  out.play("no_such_clip", true);
  out.play("../sounds/menu_theme", true);  // names only, never paths
  EXPECT_EQ(out.playing(), 1U);
  out.stop("menu_theme");
  EXPECT_EQ(out.playing(), 0U);

  out.play("savanna_theme", true);
  muted = true;  // the menu switched sound off
  out.update();
  EXPECT_EQ(out.playing(), 0U);
  out.play("savanna_theme", true);
  EXPECT_EQ(out.playing(), 0U);
}

TEST(Audio, EveryClipTheContentNamesIsShipped) {
  std::regex clip("\"clip\": *\"([^\"]+)\"");
  std::set<std::string> missing;
  int named = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(PROWL_SOURCE_CONTENT)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream f(e.path());
    std::stringstream s;
    s << f.rdbuf();
    std::string text = s.str();
    for (std::sregex_iterator it(text.begin(), text.end(), clip), end; it != end; ++it, ++named)
      if (!std::filesystem::exists(sounds / ((*it)[1].str() + ".wav")))
        missing.insert((*it)[1].str());
  }
  EXPECT_GT(named, 0);
  EXPECT_TRUE(missing.empty()) << "first missing: " << (missing.empty() ? "" : *missing.begin());
}

}  // namespace
}  // namespace prowl::testing
