/*
 * Turns tick counts into saved text and back, and works out how long a timer still has to run.
 * store_stamp writes the clock's reading through the profile, load_stamp reads it back, and
 * remaining_seconds compares it with the present for timer_ready.
 */
#include "profile/timestamp.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace prowl {

uint64_t parse_stamp(std::string_view text) {
  uint64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes no sign and no spaces for unsigned numbers, and reports an overflow.
  auto [end, ec] = std::from_chars(first, last, value);
  // "12.5" parses as 12 and stops at the point, so only the end check turns it into 0.
  if (text.empty() || ec != std::errc{} || end != last) return 0;
  return value;
}

std::string format_stamp(uint64_t ticks) { return std::to_string(ticks); }

float remaining_seconds(uint64_t now, uint64_t stamp, float minutes) {
  const uint64_t elapsed_ms = (now - stamp) / 10000;
  const float duration_ms = minutes * 60000.0F;
  return (duration_ms - static_cast<float>(elapsed_ms)) / 1000.0F;
}

bool timer_ready(uint64_t now, uint64_t stamp, float minutes) {
  return remaining_seconds(now, stamp, minutes) < 0.0F;
}

std::string format_countdown(float seconds_left) {
  // Far beyond any day a scene sets, and within 64 bits.
  const double s = std::clamp(std::ceil(static_cast<double>(seconds_left)), 0.0, 1.0e15);
  // NaN passes through clamp unchanged, and casting it to an integer is undefined.
  const auto total = static_cast<long long>(std::isnan(s) ? 0.0 : s);
  char text[48];
  // 3661.2 seconds round up to 3662 and print as "1:01:02".
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total % 3600 / 60,
                total % 60);
  return text;
}

uint64_t load_stamp(const profile& p, const string_key& key) { return parse_stamp(p.get(key)); }

uint64_t store_stamp(profile& p, const string_key& key, const local_clock& clock) {
  const uint64_t now = clock.now_ticks();
  p.set(key, format_stamp(now));
  return now;
}

}  // namespace prowl
