#pragma once
#include <cstdint>

namespace prowl {

// The shared generator. Its own arithmetic (PCG32 with an unbiased bounded draw), so a seed gives
// the same numbers with every standard library and on every platform.
class random_source {
 public:
  explicit random_source(uint64_t seed = 0x853c49e6748fea9bULL) { reseed(seed); }

  void reseed(uint64_t seed) {
    state_ = 0;
    next();
    state_ += seed;
    next();
  }

  uint32_t next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment;
    auto xorshifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
    auto rot = static_cast<uint32_t>(old >> 59U);
    return (xorshifted >> rot) | (xorshifted << ((32U - rot) & 31U));
  }

  // An integer from a to b - 1; a when b <= a.
  int range(int a, int b) {
    if (b <= a) return a;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    uint32_t threshold = (0U - span) % span;
    for (;;) {
      uint32_t r = next();
      if (r >= threshold) return static_cast<int>(static_cast<int64_t>(a) + r % span);
    }
  }

  // A float in [0, 1).
  float unit() { return static_cast<float>(next() >> 8U) * (1.0F / 16777216.0F); }

 private:
  static constexpr uint64_t increment = 1442695040888963407ULL;
  uint64_t state_ = 0;
};

}  // namespace prowl
