#pragma once
// A TrueType or OpenType font read from a file, measured and set into 8-bit coverage images on
// the CPU. No window, GL or system font library: the desktop window and the browser page both
// upload what it makes, and the content check measures with it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace prowl {

// The widest or tallest image a set text makes (a screen at most this large shows it whole).
inline constexpr int max_text_image_side = 8192;

// Coverage of one set text, rows top first, one byte a pixel (0 empty, 255 covered).
struct text_image {
  int w = 0, h = 0;
  std::vector<uint8_t> alpha;
};

class text_font {
 public:
  // Null with the reason in `why` when the file cannot be read or holds no font.
  static std::unique_ptr<text_font> load(const std::filesystem::path& file, std::string& why);
  ~text_font();
  text_font(const text_font&) = delete;
  text_font& operator=(const text_font&) = delete;

  // Whether the face draws this code point (others are set as its '?').
  bool has_glyph(char32_t cp) const;
  // Distance between baselines of consecutive lines at a pixel size.
  float line_height(float px) const;
  // Width of one line of UTF-8 text (line breaks are not followed).
  float line_width(std::string_view utf8, float px) const;
  // The lines the text breaks into: at each '\n', and between words wherever a line would be
  // wider than max_width (max_width <= 0 breaks only at '\n'). A single word wider than the
  // line keeps a line of its own.
  std::vector<std::string> wrap(std::string_view utf8, float px, float max_width) const;
  // Width and height of the wrapped text.
  struct extent {
    float w = 0, h = 0;
  };
  extent measure(std::string_view utf8, float px, float max_width) const;
  // The wrapped text set line under line, each line centred on the widest.
  text_image render(std::string_view utf8, float px, float max_width) const;

  const std::string& name() const { return name_; }

 private:
  text_font() = default;
  struct state;
  std::unique_ptr<state> s_;
  std::string name_;
};

// Decodes UTF-8 one code point at a time; malformed bytes read as U+FFFD and are skipped past.
char32_t next_code_point(std::string_view s, std::size_t& i);

}  // namespace prowl
