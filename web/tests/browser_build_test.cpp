// What the browser build brings of its own: the toolchain's missing number conversions, the
// page's link rule, its sound settings and its streamed themes.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "profile/keys.h"
#include "profile/profile.h"
#include "services/memory_store.h"
#include "services/scratch_dir.h"
#include "web/browser_services.h"

namespace prowl {
namespace {

// Runs tables of inputs through the number conversions and the link rule, and follows the sound
// gains as stored settings change. The conversions are called by their std names, so the tests
// exercise whichever implementation the build supplies. The sound test shares one memory store
// between the profile that writes settings and the callback that browser_audio reads them through,
// and each check runs an update before looking at what was sent.
TEST(BrowserNumbers, FromCharsTakesWhatTheStandardTakesAndStopsWhereItDoes) {
  struct row {
    const char* text;
    bool ok;
    std::size_t used;
    double value;
  };
  // used is how many characters must be consumed: "-0.25x" stops before the x after 5, and "1e"
  // gives back its unfinished exponent.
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
    // A starting value no row expects, so that a write on failure shows up.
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
  // Kept out of the table because NaN never compares equal, even to itself.
  std::string nan = "nan";
  float n = 0;
  EXPECT_EQ(std::from_chars(nan.data(), nan.data() + 3, n).ec, std::errc{});
  EXPECT_TRUE(std::isnan(n));
  // Fits a double but lies far above the largest float, about 3.4e38.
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
    // The text has no closing zero, so its length comes from end.
    EXPECT_EQ(std::string(buf, end), want);
  }
  // "0.125" needs five characters and only three are offered.
  char small[3];
  EXPECT_EQ(std::to_chars(small, small + 3, 0.125, std::chars_format::fixed).ec,
            std::errc::value_too_large);
}

TEST(BrowserLinks, OnlyWebAndStoreAddressesOpen) {
  // Covers schemes in either case, a line break inside an otherwise good address, and a missing or
  // empty scheme.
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
  // Stored volumes are percentages, so 30 becomes a gain of 0.3; zero effects volume does not
  // count as muted.
  EXPECT_EQ(sent(), std::tuple(0.3F, 0.0F, false));
  // Here 1 means sound off: both gains drop to zero as well as the muted flag being set.
  p.set(keys::Sound, 1);
  EXPECT_EQ(sent(), std::tuple(0.0F, 0.0F, true));
  p.set(keys::Sound, 0);
  // Switching back restores 0.3, so muting must leave the stored volumes alone.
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

// The page plays the desktop's mixer in one stream: the themes' cross-fade and effects placed to
// the listener's side, in the frames the page's audio takes.
struct page_sound {
  browser_audio audio{[] { return sound_gains{}; }, PROWL_SOURCE_CONTENT "/sounds"};
  page_sound() { audio.update(); }
  std::vector<std::pair<int, int>> take(std::size_t frames) {
    std::vector<int16_t> pcm(2 * frames);
    audio.mix(pcm.data(), frames);
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = 0; i < frames; ++i) out.emplace_back(pcm[2 * i], pcm[2 * i + 1]);
    return out;
  }
};

TEST(BrowserAudio, OneThemeCrossFadesIntoTheNextInThePagesStream) {
  constexpr std::size_t before = 4410;
  constexpr auto fade =
      static_cast<std::size_t>(audio_mixer::music_fade_seconds * audio_mixer::rate);
  // The menu's theme going on alone, the snow's alone from its start, and the page switching
  // from one to the other: its frames are the two, the one fading out as the other fades in.
  page_sound menu, snow, page;
  menu.audio.play("menu_theme", true);
  page.audio.play("menu_theme", true);
  menu.take(before);
  page.take(before);
  page.audio.play("snow_theme", true);
  snow.audio.play("snow_theme", true);
  EXPECT_EQ(page.audio.music(), "snow_theme");
  const auto a = menu.take(fade), b = snow.take(fade), x = page.take(fade);
  double worst = 0;
  int loudest = 0;
  for (std::size_t i = 0; i < fade; ++i) {
    const double in = static_cast<double>(i + 1) / static_cast<double>(fade);
    const double want = a[i].first * (1 - in) + b[i].first * in;
    worst = std::max(worst, std::abs(x[i].first - want));
    loudest = std::max(loudest, std::abs(x[i].first));
  }
  EXPECT_LE(worst, 3) << "16-bit steps: rounding only";
  EXPECT_GT(loudest, 1000) << "heard all through the fade";
  // Once the fade is over only the new theme plays.
  const auto after_page = page.take(2205), after_snow = snow.take(2205);
  for (std::size_t i = 0; i < after_page.size(); i += 97)
    EXPECT_NEAR(after_page[i].first, after_snow[i].first, 1) << i;
}

TEST(BrowserAudio, APlacedEffectIsHeardFromItsSideAndFadesWithDistance) {
  struct row {
    const char* where_is;
    audio_point at;
    int side;  // 1 louder on the right, -1 on the left, 0 silent
  };
  const row rows[] = {
      {"to the right", {10, 0, 0}, 1},
      {"to the left", {-10, 0, 0}, -1},
      {"past hearing", {0, 0, 100}, 0},
  };
  for (const row& r : rows) {
    page_sound page;
    page.take(64);  // the page's audio has started: effects are heard from now on
    page.audio.set_listener({0, 0, 0}, {1, 0, 0});
    page.audio.play_at("hit", false, r.at);
    int left = 0, right = 0;
    for (const auto& [l, rt] : page.take(8820)) {
      left = std::max(left, std::abs(l));
      right = std::max(right, std::abs(rt));
    }
    if (r.side == 0) {
      EXPECT_EQ(left + right, 0) << r.where_is;
      continue;
    }
    const int near = r.side > 0 ? right : left, far = r.side > 0 ? left : right;
    EXPECT_GT(near, 500) << r.where_is;
    EXPECT_GT(near, 2 * far) << r.where_is;
  }
  // An effect played before the page's first touch is not saved up to be heard late.
  page_sound early;
  early.audio.play("hit", false);
  int peak = 0;
  for (const auto& [l, r] : early.take(8820)) peak = std::max({peak, std::abs(l), std::abs(r)});
  EXPECT_EQ(peak, 0);
}

}  // namespace
}  // namespace prowl
