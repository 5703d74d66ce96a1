/*
 * Parses one JSON text in a single forward pass, building nlohmann values by recursive descent.
 * document moves p_ over the text and hands the root to value, which picks a reader by the first
 * character; object and array call value again one level deeper. Finished children wait on two
 * stacks shared by the nesting levels, and each container takes back just the part above the
 * height it found on entry. A false from a reader ends the whole read and leaves the stacks as
 * they are, so a quick_reader serves one text.
 */
#include "engine/json_quick.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace prowl {

namespace {

using json = nlohmann::json;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes cp in one to four bytes, the lead byte holding the top bits and each later byte six more:
// U+00E9 becomes 0xC3 0xA9, since 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29. Surrogates must be dealt
// with before the call; escape does that.
void append_utf8(std::string& s, std::uint32_t cp) {
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Powers of ten a double holds exactly: a decimal of at most 2^53 in its digits scaled by one of
// them is rounded once, which is what strtod's correctly rounded answer is.
constexpr double exact_tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

class quick_reader {
 public:
  quick_reader(std::string_view text, std::size_t max_depth)
      : p_(text.data()), end_(text.data() + text.size()), max_depth_(max_depth) {}

  bool document(json& out) {
    // A UTF-8 byte order mark at the very start is stepped over; the size test comes first so a
    // shorter text is not read past its end.
    if (end_ - p_ >= 3 && byte(p_[0]) == 0xEF && byte(p_[1]) == 0xBB && byte(p_[2]) == 0xBF)
      p_ += 3;
    skip_space();
    if (!value(out, 0)) return false;
    skip_space();
    return p_ == end_;
  }

 private:
  // Plain char may be signed, which would make 0xEF compare as a negative number; going through
  // unsigned char keeps bytes in 0..255.
  static unsigned byte(char c) { return static_cast<unsigned char>(c); }

  void skip_space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    return true;
  }

  bool value(json& out, std::size_t depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        // depth counts open containers: with a max_depth of 1, [1] is read and [[1]] is refused.
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        if (!literal("true")) return false;
        out = true;
        return true;
      case 'f':
        if (!literal("false")) return false;
        out = false;
        return true;
      case 'n':
        if (!literal("null")) return false;
        out = nullptr;
        return true;
      default:
        return number(out);
    }
  }

  // Members gather on a stack too; sorted there (with a plain byte compare, as the map orders
  // them), they go into the map each at its end, so no insert searches the tree.
  bool object(json& out, std::size_t depth) {
    if (depth > max_depth_) return false;
    ++p_;
    skip_space();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      out = json(json::value_t::object);
      return true;
    }
    // Nested objects push above this height and remove their own members again before returning,
    // so from here up the stack holds this object's members alone.
    const std::size_t first = members_.size();
    for (;;) {
      // Also reached after a comma, so {"a":1,} fails for want of a key.
      if (p_ == end_ || *p_ != '"') return false;
      std::string key;
      if (!string(key)) return false;
      skip_space();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      skip_space();
      // The value is built in a local because nested reads may grow the stack and move its
      // storage.
      json v;
      if (!value(v, depth)) return false;
      members_.emplace_back(std::move(key), std::move(v));
      skip_space();
      if (p_ == end_) return false;
      if (*p_ == '}') {
        ++p_;
        break;
      }
      if (*p_ != ',') return false;
      ++p_;
      skip_space();
    }
    const auto from = members_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto by_key = [](const member& a, const member& b) { return key_less(a.first, b.first); };
    if (members_.end() - from <= 16) {
      for (auto i = from + 1; i < members_.end(); ++i)
        for (auto j = i; j > from && by_key(*j, *(j - 1)); --j) std::swap(*j, *(j - 1));
    } else {
      std::sort(from, members_.end(), by_key);
    }
    // Sorting has put equal keys side by side, so comparing neighbours finds every repeat.
    for (auto i = from + 1; i < members_.end(); ++i)
      if (!key_less((i - 1)->first, i->first)) return false;  // a repeated key
    out = json(json::value_t::object);
    auto& members = out.get_ref<json::object_t&>();
    for (auto i = from; i < members_.end(); ++i)
      members.emplace_hint(members.end(), std::move(i->first), std::move(i->second));
    members_.erase(from, members_.end());
    return true;
  }

  // Compares bytes as unsigned, so bytes from 0x80 up sort after ASCII, and a key that is a prefix
  // of another comes first: "ab" before "abc".
  static bool key_less(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    return a.size() < b.size();
  }

  // Elements gather on one stack and move into an array of their exact count at the end.
  bool array(json& out, std::size_t depth) {
    if (depth > max_depth_) return false;
    ++p_;
    skip_space();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      out = json(json::value_t::array);
      return true;
    }
    const std::size_t first = stack_.size();
    for (;;) {
      json v;
      if (!value(v, depth)) return false;
      stack_.push_back(std::move(v));
      skip_space();
      if (p_ == end_) return false;
      if (*p_ == ']') {
        ++p_;
        break;
      }
      if (*p_ != ',') return false;
      ++p_;
      skip_space();
    }
    const auto from = stack_.begin() + static_cast<std::ptrdiff_t>(first);
    json::array_t items(std::make_move_iterator(from), std::make_move_iterator(stack_.end()));
    stack_.erase(from, stack_.end());
    out = json(std::move(items));
    return true;
  }

  bool string(std::string& s) {
    ++p_;  // the opening quote
    // run marks the start of text not yet copied. Plain characters and valid multi-byte ones just
    // move p_ on, and a whole run is appended at a quote or a backslash.
    const char* run = p_;
    for (;;) {
      while (p_ != end_ && byte(*p_) >= 0x20 && byte(*p_) < 0x80 && *p_ != '"' && *p_ != '\\') ++p_;
      if (p_ == end_) return false;
      const unsigned c = byte(*p_);
      if (c == '"') {
        s.append(run, p_);
        ++p_;
        return true;
      }
      if (c == '\\') {
        s.append(run, p_);
        if (!escape(s)) return false;
        run = p_;
      } else if (c < 0x20 || !utf8_sequence()) {
        return false;
      }
    }
  }

  // One multi-byte UTF-8 character, as strictly as the library: no overlong forms, no
  // surrogates, nothing past U+10FFFF.
  bool utf8_sequence() {
    const unsigned c = byte(*p_);
    // lo and hi bound the second byte alone, as that is where the narrow cases show: 0xE0 0x80
    // would be an overlong form, 0xED 0xA0 a surrogate and 0xF4 0x90 past the last code point.
    unsigned lo = 0x80, hi = 0xBF;
    int tail = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      tail = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      tail = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      tail = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (end_ - p_ <= tail) return false;
    for (int k = 1; k <= tail; ++k) {
      const unsigned b = byte(p_[k]);
      if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return false;
    }
    p_ += tail + 1;
    return true;
  }

  bool hex4(std::uint32_t& cp) {
    if (end_ - p_ < 4) return false;
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      const int h = hex_value(p_[k]);
      if (h < 0) return false;
      cp = (cp << 4) | static_cast<std::uint32_t>(h);
    }
    p_ += 4;
    return true;
  }

  bool escape(std::string& s) {
    ++p_;  // the backslash
    if (p_ == end_) return false;
    const char c = *p_++;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        s.push_back(c);
        return true;
      case 'b':
        s.push_back('\b');
        return true;
      case 'f':
        s.push_back('\f');
        return true;
      case 'n':
        s.push_back('\n');
        return true;
      case 'r':
        s.push_back('\r');
        return true;
      case 't':
        s.push_back('\t');
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    std::uint32_t cp = 0;
    if (!hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      std::uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(s, cp);
    return true;
  }

  // Gathers the digits into an integer and a power of ten, then picks the kind: 1.25 becomes 125
  // with exponent -2, and 125 / 100 is 1.25.
  bool number(json& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !is_digit(*p_)) return false;
    // The digits of the whole number, while they fit.
    std::uint64_t mantissa = 0;
    int digits = 0;
    bool overflow = false;
    // A leading zero stands alone: in 012 the read stops at the 1, which the caller then refuses.
    if (*p_ == '0') {
      ++p_;
    } else {
      for (; p_ != end_ && is_digit(*p_); ++p_) {
        const auto d = static_cast<std::uint64_t>(*p_ - '0');
        // Tests before multiplying whether mantissa * 10 + d would pass the 64-bit maximum; an
        // overflowing whole number ends up as a double.
        if (mantissa > (UINT64_MAX - d) / 10) overflow = true;
        mantissa = mantissa * 10 + d;
        ++digits;
      }
    }
    bool is_float = false;
    int exponent = 0;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || !is_digit(*p_)) return false;
      for (; p_ != end_ && is_digit(*p_); ++p_) {
        // No overflow test here: the limit of 19 digits below keeps a wrapped mantissa from being
        // used, as 19 nines still fit in 64 bits.
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p_ - '0');
        --exponent;
        ++digits;
      }
      is_float = true;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      bool exp_negative = false;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) exp_negative = *p_++ == '-';
      if (p_ == end_ || !is_digit(*p_)) return false;
      // e stops growing once it reaches 100000, so a long run of exponent digits cannot overflow
      // the int.
      int e = 0;
      for (; p_ != end_ && is_digit(*p_); ++p_)
        if (e < 100000) e = e * 10 + (*p_ - '0');
      exponent += exp_negative ? -e : e;
      is_float = true;
    }
    if (!is_float && !overflow) {
      // The library's kinds: unsigned without a sign, signed with one.
      if (!negative) {
        out = mantissa;
        return true;
      }
      // The negative range reaches one further than the positive, so 9223372036854775808 with a
      // minus is still an integer; anything lower becomes a double.
      if (mantissa <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
        out = static_cast<std::int64_t>(0 - mantissa);
        return true;
      }
    }
    double v = 0;
    if (digits <= 19 && mantissa <= (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
      v = static_cast<double>(mantissa);
      // Dividing by an exact power rounds once, whereas multiplying by 0.01 would bring in that
      // constant's own error.
      v = exponent < 0 ? v / exact_tens[-exponent] : v * exact_tens[exponent];
      if (negative) v = -v;
    } else if (!slow_double(start, v)) {
      return false;
    }
    out = v;
    return true;
  }

  // What the library does for the rest: strtod on the text, with the C locale's decimal point.
  bool slow_double(const char* start, double& v) const {
    std::string text(start, p_);
    const char* point = std::localeconv()->decimal_point;
    if (point && *point && *point != '.')
      for (char& c : text)
        if (c == '.') c = *point;
    char* stop = nullptr;
    v = std::strtod(text.c_str(), &stop);
    // A value too large, such as 1e400, comes back infinite and is refused; one too small, such as
    // 1e-400, is accepted as what strtod returns.
    return stop == text.c_str() + text.size() && std::isfinite(v);
  }

  const char* p_;
  const char* end_;
  std::size_t max_depth_;
  using member = std::pair<std::string, json>;
  std::vector<json> stack_;
  std::vector<member> members_;
};

}  // namespace

// A false can still leave out changed, for example when more text follows a complete value.
bool read_json_quick(std::string_view text, std::size_t max_depth, nlohmann::json& out) {
  return quick_reader(text, max_depth).document(out);
}

}  // namespace prowl
