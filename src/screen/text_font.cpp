#include "screen/text_font.h"

#include <algorithm>
#include <cmath>

#include "engine/file_bytes.h"

// The rasterizer is a single header; its implementation is compiled here, once, with its own
// warnings kept out of ours. Its functions are private to this file, and the ones not called here
// are reported unused only at the file's end, so that warning stays off for the whole file.
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow=local"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace prowl {

char32_t next_code_point(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
  if (extra == 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return U'\uFFFD';
  }
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = byte(i + static_cast<std::size_t>(k));
    if ((n & 0xC0) != 0x80) {
      i += static_cast<std::size_t>(k);
      return U'\uFFFD';
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

struct text_font::state {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, gap = 0;

  float scale(float px) const { return stbtt_ScaleForPixelHeight(&info, px); }
  int glyph(char32_t cp) const {
    int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    return g != 0 ? g : stbtt_FindGlyphIndex(&info, '?');
  }
};

std::unique_ptr<text_font> text_font::load(const std::filesystem::path& file, std::string& why) {
  bool too_large = false;
  std::optional<std::vector<unsigned char>> bytes =
      read_file_bytes(file, max_font_file_bytes, &too_large);
  if (too_large) {
    why = file.string() + " " + larger_than_text(max_font_file_bytes);
    return nullptr;
  }
  if (!bytes) {
    why = "cannot read " + file.string();
    return nullptr;
  }
  std::unique_ptr<text_font> f(new text_font);
  f->s_ = std::make_unique<state>();
  f->s_->data = std::move(*bytes);
  auto& s = *f->s_;
  int offset = s.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(s.data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&s.info, s.data.data(), offset)) {
    why = file.string() + " holds no TrueType or OpenType font";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&s.info, &s.ascent, &s.descent, &s.gap);
  f->name_ = file.filename().string();
  return f;
}

text_font::~text_font() = default;

float text_font::line_height(float px) const {
  return static_cast<float>(s_->ascent - s_->descent + s_->gap) * s_->scale(px);
}

float text_font::line_width(std::string_view utf8, float px) const {
  float scale = s_->scale(px);
  // Summed wide: a line of millions of glyphs runs past an int of font units.
  int64_t units = 0;
  int prev = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = next_code_point(utf8, i);
    if (cp == U'\n') continue;
    int g = s_->glyph(cp), advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&s_->info, g, &advance, &lsb);
    if (prev) units += stbtt_GetGlyphKernAdvance(&s_->info, prev, g);
    units += advance;
    prev = g;
  }
  return static_cast<float>(units) * scale;
}

std::vector<std::string> text_font::wrap(std::string_view utf8, float px, float max_width) const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = utf8.find('\n', start);
    std::string_view para = utf8.substr(start, end == std::string_view::npos ? end : end - start);
    std::string line;
    std::size_t w = 0;
    while (w <= para.size()) {
      std::size_t space = std::min(para.find(' ', w), para.size());
      std::string_view word = para.substr(w, space - w);
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (max_width > 0 && !line.empty() && line_width(candidate, px) > max_width) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = std::move(candidate);
      }
      w = space + 1;
    }
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

text_font::extent text_font::measure(std::string_view utf8, float px, float max_width) const {
  extent e;
  auto lines = wrap(utf8, px, max_width);
  for (const auto& l : lines) e.w = std::max(e.w, line_width(l, px));
  e.h = line_height(px) * static_cast<float>(lines.size());
  return e;
}

text_image text_font::render(std::string_view utf8, float px, float max_width) const {
  auto lines = wrap(utf8, px, max_width);
  float scale = s_->scale(px), lh = line_height(px);
  std::vector<float> widths;
  float widest = 0;
  for (const auto& l : lines) widest = std::max(widest, widths.emplace_back(line_width(l, px)));
  text_image img;
  // A pixel of room each side; what lies past the largest image any screen shows is cut off.
  auto side = [](float v) {
    return static_cast<int>(
        std::clamp(std::ceil(v), 1.0F, static_cast<float>(max_text_image_side)));
  };
  img.w = side(widest + 2);
  img.h = side(lh * static_cast<float>(lines.size()));
  img.alpha.assign(static_cast<std::size_t>(img.w) * static_cast<std::size_t>(img.h), 0);
  std::vector<unsigned char> glyph_px;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    float x = 1 + (widest - widths[li]) * 0.5F;
    float baseline = static_cast<float>(li) * lh + static_cast<float>(s_->ascent) * scale;
    if (baseline - lh > static_cast<float>(img.h)) break;
    int prev = 0;
    const std::string& l = lines[li];
    for (std::size_t i = 0; i < l.size() && x < static_cast<float>(img.w);) {
      int g = s_->glyph(next_code_point(l, i)), advance = 0, lsb = 0;
      stbtt_GetGlyphHMetrics(&s_->info, g, &advance, &lsb);
      if (prev) x += static_cast<float>(stbtt_GetGlyphKernAdvance(&s_->info, prev, g)) * scale;
      prev = g;
      float fx = std::floor(x), shift = x - fx;
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetGlyphBitmapBoxSubpixel(&s_->info, g, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
      int gw = x1 - x0, gh = y1 - y0;
      if (gw > 0 && gh > 0) {
        glyph_px.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
        stbtt_MakeGlyphBitmapSubpixel(&s_->info, glyph_px.data(), gw, gh, gw, scale, scale, shift,
                                      0, g);
        int ox = static_cast<int>(fx) + x0, oy = static_cast<int>(std::lround(baseline)) + y0;
        for (int yy = 0; yy < gh; ++yy) {
          int ty = oy + yy;
          if (ty < 0 || ty >= img.h) continue;
          for (int xx = 0; xx < gw; ++xx) {
            int tx = ox + xx;
            if (tx < 0 || tx >= img.w) continue;
            auto& dst = img.alpha[static_cast<std::size_t>(ty) * static_cast<std::size_t>(img.w) +
                                  static_cast<std::size_t>(tx)];
            int sum = dst + glyph_px[static_cast<std::size_t>(yy) * static_cast<std::size_t>(gw) +
                                     static_cast<std::size_t>(xx)];
            dst = static_cast<uint8_t>(std::min(sum, 255));  // overlapping glyphs saturate
          }
        }
      }
      x += static_cast<float>(advance) * scale;
    }
  }
  return img;
}

}  // namespace prowl
