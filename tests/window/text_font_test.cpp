// The interface fonts: measuring, breaking and setting text in the shipped faces, and which face
// a label takes.
#include "screen/text_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "screen/ui_fonts.h"

namespace prowl::testing {
namespace {

const std::filesystem::path fonts_dir = std::filesystem::path(PROWL_SOURCE_CONTENT) / "fonts";

std::unique_ptr<text_font> shipped(const char* file) {
  std::string why;
  auto f = text_font::load(fonts_dir / file, why);
  EXPECT_TRUE(f) << why;
  return f;
}

TEST(TextFont, ShippedFacesLoadAndBadFilesAreNamed) {
  for (const char* file : {text_font_file, display_font_file}) {
    auto f = shipped(file);
    ASSERT_TRUE(f);
    EXPECT_GE(f->line_height(40), 40) << file;  // ascent, descent and gap together
    EXPECT_LT(f->line_height(40), 70) << file;
  }
  std::string why;
  EXPECT_FALSE(text_font::load(fonts_dir / "missing.ttf", why));
  EXPECT_NE(why.find("missing.ttf"), std::string::npos) << why;
  auto junk = std::filesystem::temp_directory_path() / "prowl_not_a_font.ttf";
  std::ofstream(junk) << "this is not a font at all";
  why.clear();
  EXPECT_FALSE(text_font::load(junk, why));
  EXPECT_NE(why.find("no TrueType"), std::string::npos) << why;
  std::filesystem::remove(junk);
}

TEST(TextFont, WrapsAtLineBreaksAndBetweenWords) {
  auto f = shipped(text_font_file);
  ASSERT_TRUE(f);
  float word = f->line_width("rabbits", 32), two = f->line_width("hunt rabbits", 32);
  struct row {
    const char* text;
    float max_width;
    std::vector<std::string> lines;
  } rows[] = {
      {"hunt rabbits", 0, {"hunt rabbits"}},
      {"hunt\nrabbits", 0, {"hunt", "rabbits"}},
      {"hunt rabbits now", word * 1.2F, {"hunt", "rabbits", "now"}},
      {"hunt rabbits now", two + 1, {"hunt rabbits", "now"}},
      {"unbreakablelongword x", word, {"unbreakablelongword", "x"}},  // kept whole
      {"", 100, {""}},
      {"a\n\nb", 0, {"a", "", "b"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(f->wrap(r.text, 32, r.max_width), r.lines);
    auto e = f->measure(r.text, 32, r.max_width);
    EXPECT_FLOAT_EQ(e.h, f->line_height(32) * static_cast<float>(r.lines.size()));
  }
  EXPECT_NEAR(f->line_width("ab", 32), f->line_width("a", 32) + f->line_width("b", 32), 2);
  EXPECT_NEAR(f->line_width("rabbits", 64), 2 * word, 1);
}

TEST(TextFont, RenderSetsCoverageInsideTheMeasuredBoxAndCentresLines) {
  auto f = shipped(text_font_file);
  ASSERT_TRUE(f);
  text_image img = f->render("WWWWWW\nI", 40, 0);
  auto e = f->measure("WWWWWW\nI", 40, 0);
  EXPECT_NEAR(img.w, e.w, 3);
  EXPECT_NEAR(img.h, e.h, 1);
  ASSERT_EQ(img.alpha.size(), static_cast<std::size_t>(img.w * img.h));
  // The second line's single "I" sits in the middle columns, nowhere near either edge.
  int lo = img.w, hi = -1;
  for (int y = img.h / 2 + 2; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (img.alpha[static_cast<std::size_t>(y * img.w + x)] > 128) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  ASSERT_GE(hi, lo) << "the second line has ink";
  EXPECT_NEAR((lo + hi) * 0.5F, img.w * 0.5F, 3);
  EXPECT_GT(lo, img.w / 4);
  // Full coverage appears in the stems of the W's; the borders stay empty.
  int full = 0;
  for (uint8_t a : img.alpha) full += a == 255;
  EXPECT_GT(full, 100);
  for (int y = 0; y < img.h; ++y) EXPECT_EQ(img.alpha[static_cast<std::size_t>(y * img.w)], 0);
}

// A line of two million glyphs is wider than an int of font units: measured whole, set into an
// image no larger than any screen.
TEST(TextFont, AVeryLongLineMeasuresWideAndSetsABoundedImage) {
  auto f = shipped(text_font_file);
  ASSERT_TRUE(f);
  const std::string line(2'000'000, 'W');
  const float one = f->line_width("W", 32);
  EXPECT_NEAR(f->line_width(line, 32), one * 2e6F, one * 2e6F * 1e-3F);
  text_image img = f->render(line, 32, 0);
  EXPECT_EQ(img.w, max_text_image_side);
  EXPECT_EQ(img.alpha.size(), static_cast<std::size_t>(img.w) * static_cast<std::size_t>(img.h));
  EXPECT_GT(img.alpha[static_cast<std::size_t>(img.h / 2 * img.w + img.w / 2)] +
                img.alpha[static_cast<std::size_t>(img.h / 2 * img.w + img.w / 2 + 8)],
            0)
      << "the visible part is inked";
}

TEST(TextFont, DecodesUtf8AndReplacesMalformedBytes) {
  struct row {
    std::string in;
    std::vector<char32_t> out;
  } rows[] = {
      {"Ab", {U'A', U'b'}},
      {"caf\xC3\xA9", {U'c', U'a', U'f', U'\u00E9'}},
      {"\xE2\x82\xAC!", {U'\u20AC', U'!'}},
      {"\xF0\x9F\x90\x86", {U'\U0001F406'}},
      {"\xC3", {U'\uFFFD'}},                 // cut short at the end
      {"\xC3(", {U'\uFFFD', U'('}},          // a continuation byte missing
      {"\x80x", {U'\uFFFD', U'x'}},          // a stray continuation byte
      {"\xE2\x82", {U'\uFFFD', U'\uFFFD'}},  // three bytes announced, two there
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.in);
    std::vector<char32_t> got;
    for (std::size_t i = 0; i < r.in.size();) got.push_back(next_code_point(r.in, i));
    EXPECT_EQ(got, r.out);
  }
  // A glyph the face lacks is drawn as '?', never skipped.
  auto f = shipped(display_font_file);
  ASSERT_TRUE(f);
  EXPECT_FLOAT_EQ(f->line_width("\xE4\xB8\x80", 32), f->line_width("?", 32));
}

TEST(InterfaceFonts, NumbersAndTitlesTakeTheDisplayFace) {
  struct row {
    const char* text;
    float size;
    bool display;
  } rows[] = {
      {"1,250", 32, true}, {"3 / 10", 24, true}, {"+500", 32, true}, {"x2", 32, true},
      {"Play", 32, false}, {"LVL 1", 32, false}, {"", 32, false},    {"Upgrades", 56, true},
      {"--", 32, false},   {"$", 32, false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(uses_display_font(r.text, r.size), r.display) << r.text << " at " << r.size;

  std::string why;
  interface_fonts fonts = interface_fonts::load(fonts_dir, why);
  ASSERT_TRUE(fonts.text && fonts.display) << why;
  EXPECT_EQ(fonts.for_label("120", 32), fonts.display.get());
  EXPECT_EQ(fonts.for_label("Play", 32), fonts.text.get());
  // A content folder without fonts/ falls back to the shipped ones.
  EXPECT_TRUE(std::filesystem::equivalent(interface_fonts::folder_for("/nonexistent"), fonts_dir))
      << interface_fonts::folder_for("/nonexistent");
  // With one face missing, every label takes the other.
  fonts.display.reset();
  EXPECT_EQ(fonts.for_label("120", 32), fonts.text.get());
  auto partial = interface_fonts::load("/nonexistent", why);
  EXPECT_FALSE(partial.text || partial.display);
  EXPECT_NE(why.find("/nonexistent"), std::string::npos);
}

}  // namespace
}  // namespace prowl::testing
