#include "profile/timestamp.h"

#include <charconv>

namespace prowl {

uint64_t parse_stamp(std::string_view text) {
  uint64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes no sign and no spaces for unsigned numbers, and reports an overflow.
  auto [end, ec] = std::from_chars(first, last, value);
  if (text.empty() || ec != std::errc{} || end != last) return 0;
  return value;
}

std::string format_stamp(uint64_t ticks) { return std::to_string(ticks); }

float remaining_seconds(uint64_t now, uint64_t stamp, int minutes) {
  const uint64_t elapsed_ms = (now - stamp) / 10000;
  const auto duration_ms = static_cast<float>(static_cast<int64_t>(minutes) * 60000);
  return (duration_ms - static_cast<float>(elapsed_ms)) / 1000.0F;
}

bool timer_ready(uint64_t now, uint64_t stamp, int minutes) {
  return remaining_seconds(now, stamp, minutes) < 0.0F;
}

uint64_t load_stamp(const profile& p, const string_key& key) { return parse_stamp(p.get(key)); }

uint64_t store_stamp(profile& p, const string_key& key, const local_clock& clock) {
  const uint64_t now = clock.now_ticks();
  p.set(key, format_stamp(now));
  return now;
}

}  // namespace prowl
