#include "profile/number_format.h"

#include <array>
#include <charconv>

namespace prowl {

std::string format_float(float value) {
  // The longest fixed form of a float (the smallest subnormal) takes about 50 characters.
  std::array<char, 128> buf{};
  auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
  if (ec != std::errc{}) return "nan";
  return std::string(buf.data(), end);
}

}  // namespace prowl
