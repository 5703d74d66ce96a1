/*
 * Makes untrusted bytes printable on one line. The escaper walks the text and asks the UTF-8 check
 * how many bytes to copy whole, writing a byte as hex when the answer is 0. The JSON excerpt
 * passes strings through the escaper and then bounds the length.
 */
#include "engine/text_escape.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace prowl {

std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  uint32_t cp = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, so two-byte leads start at 0xC2.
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
  // Tested before the loop reads the following bytes, so a sequence cut off by the end is never
  // read past it.
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0U) != 0x80U) return 0;
    cp = (cp << 6U) | (byte(i + k) & 0x3FU);
  }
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
    const bool plain = c >= 0x20 && c != 0x7F && c != '\\';
    const std::size_t n = plain ? utf8_sequence_length(text, i) : 0;
    if (n == 0) {
      out += "\\x";
      out += hex[c >> 4U];
      out += hex[c & 0xFU];
      // Only one byte is consumed, so decoding resumes at the next: E2 followed by 'A' gives
      // \xe2A.
      ++i;
    } else {
      out.append(text, i, n);
      i += n;
    }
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
  // The slack of 8 leaves room for quotes and dots: with max 40 a cut plain string is 45 long and
  // passes, while one lengthened by escapes is cut again.
  if (shown.size() > max + 8) shown = shown.substr(0, max) + "...";
  return shown;
}

}  // namespace prowl
