/*
 * Loads the two interface faces, picks one for a label and finds how far its text can grow inside
 * a box. A face that failed to load stays null, and for_label then falls back to the other.
 * grown_font_size measures with the face it is handed and keeps its answers per thread, so the map
 * needs no lock.
 */
#include "screen/ui_fonts.h"

#include <cstdlib>
#include <map>
#include <tuple>

#include "host/runtime.h"

namespace prowl {

bool uses_display_font(std::string_view text, float font_size) {
  if (font_size >= display_title_size) return true;
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (std::string_view(" ,./:+-x%$").find(c) == std::string_view::npos)
      return false;
  }
  // Without a digit, empty text or a lone "-" is not a number and takes the text face.
  return digit;
}

interface_fonts interface_fonts::load(const std::filesystem::path& dir, std::string& why) {
  interface_fonts f;
  auto add = [&](std::unique_ptr<text_font>& slot, const std::filesystem::path& file) {
    std::string reason;
    slot = text_font::load(file, reason);
    if (!slot) why += (why.empty() ? "" : "; ") + reason;
  };
  const char* env = std::getenv("PROWL_FONT");
  // PROWL_FONT is a whole file path, not a name inside dir; an empty value counts as unset.
  add(f.text, env && *env ? std::filesystem::path(env) : dir / text_font_file);
  add(f.display, dir / display_font_file);
  return f;
}

std::filesystem::path interface_fonts::folder_for(const std::filesystem::path& content_dir) {
  std::error_code ec;
  if (!content_dir.empty() && std::filesystem::exists(content_dir / "fonts" / text_font_file, ec))
    return content_dir / "fonts";
  return default_content_dir() / "fonts";
}

const text_font* interface_fonts::for_label(std::string_view s, float font_size) const {
  const text_font* preferred = uses_display_font(s, font_size) ? display.get() : text.get();
  return preferred ? preferred : text ? text.get() : display.get();
}

float grown_font_size(const text_font* face, std::string_view text, float size, float scale,
                      float w, float h, bool one_line) {
  if (!face || scale <= 1 || size <= 0 || text.empty()) return size;
  // Each frame draws the same texts again: the answers are kept, a bounded number of them.
  using key = std::tuple<const text_font*, std::string, float, float, float, float, bool>;
  thread_local std::map<key, float> known;
  key k{face, std::string(text), size, scale, w, h, one_line};
  if (auto at = known.find(k); at != known.end()) return at->second;
  if (known.size() > 4096) known.clear();
  float got = size;
  // Down from the asked size in twentieths of the designed one until the text fits its box.
  const float step = size * 0.05F;
  // Size 20 at scale 1.5 tries 30, 29 and so on down to 21; the half-step margin keeps rounding
  // drift from trying 20 again, which is the fallback anyway.
  for (float want = size * scale; want > size + step * 0.5F; want -= step) {
    // A single word wider than w is not broken, so its width still rejects the size.
    const text_font::extent e = face->measure(text, want, one_line ? 0 : w);
    if (e.w <= w && e.h <= h) {
      got = want;
      break;
    }
  }
  known.emplace(std::move(k), got);
  return got;
}

}  // namespace prowl
