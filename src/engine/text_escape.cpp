/*
 * Turns arbitrary bytes into text that fits on one line of an error message. A strict UTF-8 check
 * decides which bytes pass through unchanged, and the escaper writes the others as hex. The line
 * and JSON helpers shorten long input first, then escape what is left, so their limits count raw
 * bytes.
 */
#include "engine/text_escape.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace prowl {

// Returns 0 for a malformed, truncated or overlong sequence; i must be below text.size().
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  uint32_t cp = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1FU;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0FU;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07U;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0U) != 0x80U) return 0;
    cp = (cp << 6U) | (byte(i + k) & 0x3FU);
  }
  // The lead byte alone can't rule these out: E0 80 AF decodes to 0x2F, which needs one byte, and
  // ED A0 80 to the surrogate 0xD800.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

std::string escape_text(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Backslash is escaped too, so a \x in the output is always an escape.
    const bool plain = c >= 0x20 && c != 0x7F && c != '\\';
    const std::size_t n = plain ? utf8_sequence_length(text, i) : 0;
    if (n == 0) {
      out += "\\x";
      out += hex[c >> 4U];
      out += hex[c & 0xFU];
      // Advancing one byte lets a valid character right after a bad byte survive.
      ++i;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

std::string error_line(std::string_view text, std::size_t max_word) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool space = text[i] == ' ';
    std::size_t j = i;
    while (j < text.size() && (text[j] == ' ') == space) ++j;
    const std::string_view word = text.substr(i, j - i);
    if (space || word.size() <= max_word) {
      out += escape_text(word);
    } else {
      // Cut on a character boundary, so the cut itself leaves no broken sequence.
      std::size_t cut = 0;
      const std::size_t keep = max_word * 3 / 4;
      while (cut < keep) {
        const std::size_t n = utf8_sequence_length(word, cut);
        // A malformed byte counts as 1 so the loop advances. With keep 30 and cut 29, a two-byte
        // character stops it at 29.
        if (cut + std::max<std::size_t>(n, 1) > keep) break;
        cut += std::max<std::size_t>(n, 1);
      }
      out += escape_text(word.substr(0, cut));
      out += "...(" + std::to_string(word.size()) + " bytes)";
    }
    i = j;
  }
  return out;
}

std::string json_excerpt(const nlohmann::json& value, std::size_t max) {
  if (value.is_array()) return "an array of " + std::to_string(value.size());
  if (value.is_object()) return "an object of " + std::to_string(value.size()) + " keys";
  std::string shown;
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    shown = "\"" + escape_text(s.substr(0, max)) + (s.size() > max ? "...\"" : "\"");
  } else {
    shown = value.dump();
  }
  // A cut string of plain characters is max + 5 long with its quotes and dots, so only text
  // lengthened by escapes is cut again.
  if (shown.size() > max + 8) shown = shown.substr(0, max) + "...";
  return shown;
}

}  // namespace prowl
