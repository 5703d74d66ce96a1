// What the browser build brings of its own: the toolchain's missing number conversions, the
// page's link rule, its sound settings and its streamed themes.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "profile/keys.h"
#include "profile/profile.h"
#include "services/memory_store.h"
#include "services/scratch_dir.h"
#include "web/browser_services.h"

namespace prowl {
namespace {

TEST(BrowserNumbers, FromCharsTakesWhatTheStandardTakesAndStopsWhereItDoes) {
  struct row {
    const char* text;
    bool ok;
    std::size_t used;
    double value;
  };
  const row rows[] = {
      {"1.5", true, 3, 1.5},      {"-0.25x", true, 5, -0.25},
      {"1e3", true, 3, 1000},     {"1e", true, 1, 1},
      {".5", true, 2, 0.5},       {"7.", true, 2, 7},
      {"+1", false, 0, 0},        {" 1", false, 0, 0},
      {"", false, 0, 0},          {".", false, 0, 0},
      {"-", false, 0, 0},         {"e5", false, 0, 0},
      {"inf", true, 3, INFINITY}, {"-Infinity", true, 9, -INFINITY},
  };
  for (const auto& r : rows) {
    std::string s = r.text;
    float f = 42;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
    EXPECT_EQ(ec == std::errc{}, r.ok) << s;
    if (!r.ok) {
      EXPECT_EQ(end, s.data()) << s;
      EXPECT_EQ(f, 42) << s;  // untouched on failure
      continue;
    }
    EXPECT_EQ(static_cast<std::size_t>(end - s.data()), r.used) << s;
    EXPECT_EQ(f, static_cast<float>(r.value)) << s;
  }
  std::string nan = "nan";
  float n = 0;
  EXPECT_EQ(std::from_chars(nan.data(), nan.data() + 3, n).ec, std::errc{});
  EXPECT_TRUE(std::isnan(n));
  std::string big = "1e60";
  EXPECT_EQ(std::from_chars(big.data(), big.data() + big.size(), n).ec,
            std::errc::result_out_of_range);
}

TEST(BrowserNumbers, ToCharsFixedIsTheShortestPlainDecimalAndReportsNoRoom) {
  const std::pair<double, const char*> rows[] = {
      {0.1, "0.1"}, {-2.5, "-2.5"}, {123456789.0, "123456789"}, {1e-7, "0.0000001"}, {0.0, "0"}};
  for (const auto& [v, want] : rows) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    ASSERT_EQ(ec, std::errc{});
    EXPECT_EQ(std::string(buf, end), want);
  }
  char small[3];
  EXPECT_EQ(std::to_chars(small, small + 3, 0.125, std::chars_format::fixed).ec,
            std::errc::value_too_large);
}

TEST(BrowserLinks, OnlyWebAndStoreAddressesOpen) {
  const std::pair<const char*, bool> rows[] = {
      {"https://example.org/prowl", true},
      {"HTTP://example.org", true},
      {"market://details?id=com.tovrasund.prowl", true},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"data:text/html,<b>", false},
      {"file:///etc/passwd", false},
      {"https://example.org/\nx", false},
      {"example.org", false},
      {":nothing", false},
      {"", false},
  };
  for (const auto& [url, ok] : rows) EXPECT_EQ(browser_may_open(url), ok) << url;
}

TEST(BrowserAudio, ThePagesGainsFollowTheStoredVolumesAndTheSoundSwitch) {
  memory_store store;
  profile p(store);
  browser_audio audio([&] { return read_sound_gains(store); });
  auto sent = [&] {
    audio.update();  // a frame
    const sound_gains g = audio.sent();
    return std::tuple{g.music, g.effects, g.muted};
  };
  EXPECT_EQ(sent(), std::tuple(0.8F, 1.0F, false)) << "the profile's defaults";
  p.set(keys::MusicVolume, 30);
  p.set(keys::EffectsVolume, 0);
  EXPECT_EQ(sent(), std::tuple(0.3F, 0.0F, false));
  p.set(keys::Sound, 1);
  EXPECT_EQ(sent(), std::tuple(0.0F, 0.0F, true));
  p.set(keys::Sound, 0);
  EXPECT_EQ(sent(), std::tuple(0.3F, 0.0F, false));
}

// Themes stream through the game's mixer on the page; the page's music comes in a part fetched
// after the menu, so a theme asked for before its file is there starts when the part arrives,
// unless it was stopped or the sound switched off meanwhile.
TEST(BrowserAudio, AThemeAskedForBeforeItsFileArrivesStartsWhenItDoes) {
  memory_store store;
  profile p(store);
  testing::scratch_dir dir;
  browser_audio audio([&] { return read_sound_gains(store); }, dir.path());
  auto loud = [&] {
    std::vector<int16_t> out(2 * 4410);
    audio.mix(out.data(), 4410);
    return std::count_if(out.begin(), out.end(), [](int16_t v) { return v != 0; }) > 1000;
  };
  const auto theme = std::filesystem::path(PROWL_SOURCE_CONTENT) / "sounds" / "menu_theme.ogg";
  audio.update();
  audio.play("menu_theme", true);
  EXPECT_EQ(audio.music(), "");
  EXPECT_FALSE(loud());
  std::filesystem::copy_file(theme, dir.path() / "menu_theme.ogg");
  audio.files_arrived();
  EXPECT_EQ(audio.music(), "menu_theme");
  EXPECT_TRUE(loud()) << "decoded as it plays";

  audio.stop("menu_theme");
  for (int i = 0; i < 20; ++i) loud();  // faded out
  audio.files_arrived();
  EXPECT_EQ(audio.music(), "") << "a stopped theme stays stopped";

  audio.play("menu_theme", true);
  p.set(keys::Sound, 1);
  audio.update();
  EXPECT_FALSE(loud()) << "sound off silences the theme";
  audio.files_arrived();
  EXPECT_EQ(audio.music(), "");
}

}  // namespace
}  // namespace prowl
