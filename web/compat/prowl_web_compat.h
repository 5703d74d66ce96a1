// Included first in every browser-build file: what the browser toolchain's C++ library and libc
// lack that the game uses (bit_cast, floating-point from_chars/to_chars, renameat2).
#pragma once

#ifdef __cplusplus
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

#ifndef __cpp_lib_bit_cast
namespace std {
// Supplies standard-library functions under their usual std names, each group only when the
// library's feature macro is absent, so calling code needs no change. Reading a number goes
// through parse, which lets scan_decimal find where the number ends and hands just that slice to
// strtof or strtod. Writing goes through format, which settles the special values itself, takes
// the fewest sufficient digits from shortest and has plain_from_scientific spell them out when a
// plain decimal is wanted. The only state touched is errno, which parse clears and may leave set.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
namespace std {

namespace prowl_compat {

// The decimal syntax from_chars takes: an optional '-', digits with at most one point (at least
// one digit), an optional exponent; or inf, infinity, nan (any case). No '+', no spaces.
inline const char* scan_decimal(const char* first, const char* last) {
  // Returns the end of the longest valid number, or null if there is none. It never reads at or
  // beyond last, since the text need not end in a zero byte.
  const char* p = first;
  if (p != last && *p == '-') ++p;
  auto word = [&](const char* w) {
    std::size_t n = std::strlen(w);
    // The length check comes first so that the loop stays inside the range; setting bit 0x20 turns
    // capitals into small letters.
    if (static_cast<std::size_t>(last - p) < n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if ((p[i] | 0x20) != w[i]) return false;
    return true;
  };
  // The longer word must be tried first, or "infinity" would stop after three characters.
  if (word("infinity")) return p + 8;
  if (word("inf")) return p + 3;
  if (word("nan")) return p + 3;
  int digits = 0;
  while (p != last && *p >= '0' && *p <= '9') ++p, ++digits;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && *p >= '0' && *p <= '9') ++p, ++digits;
  }
  // Digits on both sides of the point are counted together, so ".5" and "7." pass while "." and
  // "-" fail.
  if (digits == 0) return nullptr;
  if (p != last && (*p == 'e' || *p == 'E')) {
    // The exponent is looked at through a second pointer and accepted only once a digit follows,
    // so "1e" ends after the 1.
    const char* e = p + 1;
    if (e != last && (*e == '+' || *e == '-')) ++e;
    if (e != last && *e >= '0' && *e <= '9') {
      while (e != last && *e >= '0' && *e <= '9') ++e;
      p = e;
    }
  }
  return p;
}

template <class F>
from_chars_result parse(const char* first, const char* last, F& value) {
  const char* end = scan_decimal(first, last);
  if (!end) return {first, errc::invalid_argument};
  // The copy adds the closing zero strtof needs and keeps it from reading on into forms the scan
  // refused, such as the rest of "0x10".
  std::string text(first, end);
  errno = 0;
  char* stop = nullptr;
  F v;
  if constexpr (is_same_v<F, float>)
    v = std::strtof(text.c_str(), &stop);
  else
    v = std::strtod(text.c_str(), &stop);
  // ERANGE can also mean a result too small, which is kept; only overflow fails, leaving value
  // untouched. A written "inf" sets no ERANGE and passes.
  if (errno == ERANGE && std::isinf(v)) return {end, errc::result_out_of_range};
  value = v;
  return {end, errc{}};
}

// The shortest %g precision that reads back to the same value.
template <class F>
std::string shortest(F value) {
  // Nine and seventeen significant digits are enough to restore any float or double, so the loop
  // always ends.
  constexpr int most = is_same_v<F, float> ? 9 : 17;
  char buf[64];
  for (int prec = 1;; ++prec) {
    // One digit stands before the point, hence prec - 1 after it; 0.1 is found at once as "1e-01".
    std::snprintf(buf, sizeof buf, "%.*e", prec - 1, static_cast<double>(value));
    F back;
    if constexpr (is_same_v<F, float>)
      back = std::strtof(buf, nullptr);
    else
      back = std::strtod(buf, nullptr);
    if (back == value || prec >= most) return buf;
  }
}

// "d.ddde±x" written out as a plain decimal number.
inline std::string plain_from_scientific(const std::string& sci) {
  std::string sign, digits;
  std::size_t i = 0;
  if (sci[i] == '-') sign = "-", ++i;
  int exp = 0;
  for (; i < sci.size(); ++i) {
    if (sci[i] == 'e') {
      // atoi reads the signed exponent, so "+08" gives 8 and "-07" gives -7.
      exp = std::atoi(sci.c_str() + i + 1);
      break;
    }
    if (sci[i] != '.') digits += sci[i];
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // digits are d0.d1d2..., times 10^exp: the point sits after digit exp+1.
  long point = exp + 1;
  std::string out;
  // For 1e-07 the point is -6: six zeros follow "0." and then the digit, giving 0.0000001.
  if (point <= 0) {
    out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    // For 1e+03 the point is 4 with one digit, so three zeros are added.
    out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out = digits.substr(0, static_cast<std::size_t>(point)) + "." +
          digits.substr(static_cast<std::size_t>(point));
  }
  return sign + out;
}

template <class F>
to_chars_result format(char* first, char* last, F value, chars_format fmt) {
  std::string s;
  if (std::isnan(value)) {
    s = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    s = value < 0 ? "-inf" : "inf";
  } else if (value == 0) {
    s = std::signbit(value) ? "-0" : "0";
  } else {
    std::string sci = shortest(value);
    if (fmt == chars_format::scientific) {
      s = sci;
    } else {
      std::string plain = plain_from_scientific(sci);
      // General takes the shorter spelling and prefers plain on a tie: 10000 stays plain, 100000
      // becomes 1e+05.
      s = (fmt == chars_format::general && plain.size() > sci.size()) ? sci : plain;
    }
  }
  // Checked before copying, so a short buffer is left unwritten. No closing zero is added; the
  // returned pointer marks the end.
  if (static_cast<std::size_t>(last - first) < s.size()) return {last, errc::value_too_large};
  std::memcpy(first, s.data(), s.size());
  return {first + s.size(), errc{}};
}

}  // namespace prowl_compat

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return prowl_compat::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return prowl_compat::parse(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  return prowl_compat::format(first, last, value, chars_format::general);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return prowl_compat::format(first, last, value, chars_format::general);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
  return prowl_compat::format(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
  return prowl_compat::format(first, last, value, fmt);
}

}  // namespace std
#endif
#endif  // __cplusplus

// No rename that refuses to replace: callers fall back to their own check on ENOSYS.
#include <fcntl.h>
#include <stdio.h>
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#ifdef __cplusplus
extern "C" {
#endif
// Always fails without touching a file, so callers reach their fallback.
static inline int renameat2(int, const char*, int, const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}
#ifdef __cplusplus
}
#endif
#endif
