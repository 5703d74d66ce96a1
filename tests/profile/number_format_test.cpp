/*
 * Checks that floats are written as the shortest plain decimal, first against fixed texts and then
 * by reading random values back through std::from_chars.
 */
#include "profile/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

namespace prowl {
namespace {

TEST(FormatFloat, ShortestPlainDecimal) {
  // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216 before it
  // is formatted.
  const std::pair<float, const char*> cases[] = {
      {95.0F, "95"},
      {12.5F, "12.5"},
      {0.0F, "0"},
      {1000.0F, "1000"},
      {0.1F, "0.1"},
      {-3.25F, "-3.25"},
      {1.0F / 3, "0.33333334"},
      {1e10F, "10000000000"},
      {1e-5F, "0.00001"},
      {16777217.0F, "16777216"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(format_float(value), expected);
  EXPECT_EQ(format_float(std::numeric_limits<float>::infinity()), "inf");
}

TEST(FormatFloat, ReadsBackToTheSameFloat) {
  std::mt19937 gen(7);
  for (int i = 0; i < 20000; ++i) {
    const float value = std::bit_cast<float>(static_cast<uint32_t>(gen()));
    // A NaN's bits would not survive the trip through text.
    if (!std::isfinite(value)) continue;
    const std::string text = format_float(value);
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    float back = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(ec, std::errc{}) << text;
    ASSERT_EQ(end, text.data() + text.size());
    // Bits are compared because == would take -0.0 for 0.0 and miss a lost sign.
    ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(value)) << text;
  }
  EXPECT_EQ(format_float(std::numeric_limits<float>::denorm_min()).substr(0, 5), "0.000");
}

}  // namespace
}  // namespace prowl
