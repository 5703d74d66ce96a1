// Sounds, fonts and the icon atlas from files nobody here wrote: real ones (the shipped content's,
// from Debian's packages, and a tone made at 8 kHz) load, and each damaged or foreign one is
// refused with a line naming the file and the reason, before a decoder or rasterizer reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "app/check.h"
#include "host/runtime.h"
#include "screen/icon_atlas.h"
#include "screen/sound_file.h"
#include "screen/text_font.h"
#include "services/scratch_dir.h"

namespace prowl::testing {
namespace {

namespace fs = std::filesystem;
using bytes = std::vector<unsigned char>;

const fs::path content = PROWL_SOURCE_CONTENT;
const fs::path media = fs::path(PROWL_TEST_SOURCE_DIR) / "media";

bytes read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return bytes((std::istreambuf_iterator<char>(in)), {});
}
void write(const fs::path& p, const bytes& b) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// One Ogg page around `body`, with its checksum right, so only what it holds is wrong.
bytes ogg_page(const std::string& body) {
  std::string head("OggS\0\2", 6);
  head += std::string(20, '\0');
  head[14] = 1;  // stream serial
  head += '\1';
  head += static_cast<char>(body.size());
  const std::string page = head + body;
  bytes p(page.begin(), page.end());
  uint32_t sum = 0;
  for (unsigned char byte : p) {
    sum ^= static_cast<uint32_t>(byte) << 24;
    for (int k = 0; k < 8; ++k) sum = (sum & 0x80000000U) ? (sum << 1) ^ 0x04c11db7U : sum << 1;
  }
  for (std::size_t i = 0; i < 4; ++i) p[22 + i] = static_cast<unsigned char>(sum >> (8 * i));
  return p;
}

TEST(SoundFiles, DamagedAndForeignFilesAreRefusedByName) {
  scratch_dir dir;
  const bytes click = read(content / "sounds" / "click.ogg");
  ASSERT_GT(click.size(), 1000U);
  bytes noise(4096);
  std::mt19937 rng(7);
  for (auto& b : noise) b = static_cast<unsigned char>(rng());
  bytes flipped = click;
  flipped[flipped.size() / 2] ^= 0x10;
  struct row {
    const char* name;
    bytes file;
    const char* why;
  };
  const std::vector<row> rows = {
      {"empty", {}, "an empty file"},
      {"random bytes", noise, "neither an Ogg Vorbis nor a WAV sound"},
      {"FLAC", bytes{'f', 'L', 'a', 'C', 0, 0, 0, 34}, "neither an Ogg Vorbis nor a WAV sound"},
      {"Opus in Ogg", ogg_page("OpusHead\x01\x02\x38\x01\x80\xbb\0\0\0\0\0"),
       "an Opus stream, not Vorbis"},
      {"FLAC in Ogg",
       ogg_page("\x7f"
                "FLAC\x01\0\0\x01"),
       "a FLAC stream, not Vorbis"},
      {"cut in half", bytes(click.begin(), click.begin() + static_cast<long>(click.size() / 2)),
       "is cut short"},
      {"one bit flipped", flipped, "its checksum does not match"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const fs::path f = dir / "sound.ogg";
    write(f, r.file);
    std::string why;
    EXPECT_FALSE(decode_sound_file(f, &why));
    EXPECT_EQ(why.rfind(f.string() + ": ", 0), 0U) << why;
    EXPECT_NE(why.find(r.why), std::string::npos) << why;
  }
}

// An 8 kHz effect lasts as long as it was recorded: brought to the mixer's rate as it is read,
// whole or streamed, instead of played 5.5 times too fast.
TEST(SoundFiles, ClipsAreBroughtToTheMixersRate) {
  std::string why;
  const auto tone = decode_sound_file(media / "tone-8khz.ogg", &why);
  ASSERT_TRUE(tone) << why;
  EXPECT_EQ(tone->rate, mixer_rate);
  EXPECT_NEAR(static_cast<double>(tone->frames()) / mixer_rate, 0.5, 0.01);
  // Still a 440 Hz tone: count the rising zero crossings of the middle part.
  int rises = 0;
  for (std::size_t i = tone->frames() / 4; i + 1 < 3 * tone->frames() / 4; ++i)
    rises += tone->samples[i] < 0 && tone->samples[i + 1] >= 0;
  EXPECT_NEAR(rises, 110, 3);

  auto stream = vorbis_stream::open(std::make_shared<const bytes>(read(media / "tone-8khz.ogg")));
  ASSERT_TRUE(stream);
  std::vector<int16_t> out(2 * mixer_rate);
  const std::size_t got = stream->read(out.data(), mixer_rate, false);
  EXPECT_NEAR(static_cast<double>(got) / mixer_rate, 0.5, 0.01);
}

// A theme streams for as long as it plays: each shipped one holds the decoder memory its file
// needs, not the limit any file may ask for, and reads the same samples as a whole decode.
TEST(SoundFiles, AStreamedThemeHoldsOnlyTheDecoderMemoryItNeeds) {
  const auto sounds = content / "sounds";
  for (const char* theme : {"menu_theme", "forest_theme", "desert_theme", "snow_theme"}) {
    SCOPED_TRACE(theme);
    const auto file = sounds / (std::string(theme) + ".ogg");
    auto stream = vorbis_stream::open(std::make_shared<const bytes>(read(file)));
    ASSERT_TRUE(stream);
    EXPECT_LT(stream->decoder_bytes(), 1U << 20);
    std::string why;
    const auto whole = decode_sound_file(file, &why);
    ASSERT_TRUE(whole) << why;
    std::vector<int16_t> out(2 * 5 * mixer_rate);
    ASSERT_EQ(stream->read(out.data(), 5 * mixer_rate, false), 5U * mixer_rate);
    ASSERT_EQ(whole->channels, 2);
    // The stream starts one frame of silence in (it reads between frames at the mixer's rate).
    EXPECT_TRUE(std::equal(out.begin() + 2, out.end(), whole->samples.begin()));
  }
}

// Offset and length of a table of a font's directory.
std::pair<std::size_t, std::size_t> font_table(const bytes& f, const char* tag) {
  auto be32 = [&](std::size_t at) {
    return (static_cast<std::size_t>(f[at]) << 24) | (f[at + 1] << 16) | (f[at + 2] << 8) |
           f[at + 3];
  };
  const std::size_t count = (f[4] << 8) | f[5];
  for (std::size_t i = 0; i < count; ++i)
    if (std::memcmp(&f[12 + 16 * i], tag, 4) == 0)
      return {be32(12 + 16 * i + 8), be32(12 + 16 * i + 12)};
  return {0, 0};
}

// Found by the font fuzzer: a character map that names glyphs past the font's count, whose
// metrics would be read past the metrics table. Such glyphs count as missing.
TEST(FontFiles, AGlyphPastTheFontsCountIsTakenAsMissing) {
  std::string why;
  auto f = text_font::load(media / "font-glyph-past-count.ttf", why);
  if (!f) {
    EXPECT_NE(why.find("font-glyph-past-count.ttf"), std::string::npos) << why;
    return;
  }
  // Read past its tables, the sanitizer build stops here; the widths stay finite.
  EXPECT_TRUE(std::isfinite(f->measure("Hunt 12,500 x2", 24, 100).w));
  (void)f->render("Wild \xc3\xa9 ?", 18, 0);
}

TEST(FontFiles, DamagedFontsAreRefusedBeforeTheRasterizerReadsThem) {
  scratch_dir dir;
  const bytes lato = read(content / "fonts" / "Lato-Bold.ttf");
  ASSERT_GT(lato.size(), 10000U);
  auto record = [&](bytes& f, const char* tag) -> unsigned char* {
    const std::size_t count = (f[4] << 8) | f[5];
    for (std::size_t i = 0; i < count; ++i)
      if (std::memcmp(&f[12 + 16 * i], tag, 4) == 0) return &f[12 + 16 * i];
    return nullptr;
  };
  auto put32 = [](unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  };
  using edit = std::function<void(bytes&)>;
  struct row {
    const char* name;
    edit change;
    const char* why;
  };
  const std::vector<row> rows = {
      {"cut short", [](bytes& f) { f.resize(f.size() * 3 / 5); }, "runs past the file"},
      {"many tables", [](bytes& f) { f[4] = 0x40; }, "runs past the file"},
      {"metrics cut short", [&](bytes& f) { put32(record(f, "hmtx") + 12, 8); },
       "its metrics table is cut short"},
      {"glyph index past the outlines",
       [&](bytes& f) {
         const auto [loca, len] = font_table(f, "loca");
         std::memset(&f[loca + len - 4], 0x7f, 4);
       },
       "its glyph index points outside the outlines"},
      {"outline with too many contours",
       [&](bytes& f) {
         const auto [glyf, len] = font_table(f, "glyf");
         // The first glyph with an outline: its contour count runs its points past its bytes.
         f[glyf] = 0x7f;
         f[glyf + 1] = 0xff;
       },
       "glyph 0: cut short"},
      {"no character map", [&](bytes& f) { std::memcpy(record(f, "cmap"), "xxxx", 4); },
       "no 'cmap' table"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    bytes f = lato;
    r.change(f);
    const fs::path file = dir / "font.ttf";
    write(file, f);
    std::string why;
    EXPECT_FALSE(text_font::load(file, why));
    EXPECT_EQ(why.rfind(file.string(), 0), 0U) << why;
    EXPECT_NE(why.find(r.why), std::string::npos) << why;
  }
  // Kerning that points past its table is left unused: the face still sets text.
  bytes spartan = read(content / "fonts" / "LeagueSpartan-Bold.otf");
  const auto [gpos, gpos_length] = font_table(spartan, "GPOS");
  ASSERT_GT(gpos_length, 10U);
  spartan[gpos + 8] = 0xff;  // the lookup list far past the table
  spartan[gpos + 9] = 0xf0;
  write(dir / "kern.otf", spartan);
  std::string kern_why;
  auto kerned = text_font::load(dir / "kern.otf", kern_why);
  ASSERT_TRUE(kerned) << kern_why;
  EXPECT_GT(kerned->measure("AVAWAY 12,500", 40, 0).w, 100);
  // Both real faces, TrueType and CFF, pass the check whole.
  for (const char* face : {"Lato-Bold.ttf", "LeagueSpartan-Bold.otf"}) {
    std::string why;
    auto f = text_font::load(content / "fonts" / face, why);
    ASSERT_TRUE(f) << why;
    EXPECT_TRUE(f->has_glyph(U'W'));
    EXPECT_FALSE(f->has_glyph(U'\u6f22'));
    // Their kerning passes the check too: a pair set closer than its letters apart.
    EXPECT_LT(f->line_width("AV", 40), f->line_width("A", 40) + f->line_width("V", 40)) << face;
  }
}

// The check opens what the content draws and plays: a sound that does not decode, a sound a
// button names that is not there, a face that does not load, a letter no face has, and an icon
// atlas that is not an image.
TEST(ContentCheckMedia, NamesFontsSoundsAndIconsThatDoNotLoad) {
  scratch_dir scratch;
  const fs::path dir = scratch / "content";
  fs::copy(content, dir, fs::copy_options::recursive);
  write(dir / "sounds" / "coin.ogg", bytes{'f', 'L', 'a', 'C', 0, 0, 0, 34});
  write(dir / "fonts" / "LeagueSpartan-Bold.otf", bytes(100, 0));
  write(dir / "icons" / "icons.png", bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
  std::ofstream(dir / "prefabs" / "odd.json") << R"({"root": {"name": "Odd", "components": [
      {"type": "Text", "text": "Hunt \u6f22"},
      {"type": "Button", "sound": "trumpet"}]}})";
  const std::vector<std::string> faults = check_content(dir);
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  for (const std::string& want :
       {(dir / "sounds" / "coin.ogg").string() + ": neither an Ogg Vorbis nor a WAV sound",
        (dir / "fonts" / "LeagueSpartan-Bold.otf").string() + " holds no TrueType or OpenType font",
        (dir / "fonts" / "Lato-Bold.ttf").string() +
            ": has no glyph for U+6F22, which prefabs/odd.json: /Odd: Text shows",
        std::string("prefabs/odd.json: /Odd: Button sound 'trumpet' names no sound in"),
        "cannot decode " + (dir / "icons" / "icons.png").string()})
    EXPECT_NE(all.find(want), std::string::npos) << want << "\n" << all;
}

}  // namespace
}  // namespace prowl::testing
