// The window's multisampling: which counts are asked for at which quality on which renderer, and
// that a driver refusing them still gets a window.
#include "frontend/multisample.h"

#include <gtest/gtest.h>

#include <vector>

namespace prowl::testing {
namespace {

TEST(Multisample, QualityChoosesTheSamplesAndARefusingDriverGetsFewerThenNone) {
  // quality: samples on a GPU, on a software renderer
  const int by_quality[][3] = {{1, 0, 0}, {2, 4, 0}, {3, 4, 0}};
  for (const auto& q : by_quality) {
    EXPECT_EQ(window_samples(q[0], false), q[1]) << "quality " << q[0];
    EXPECT_EQ(window_samples(q[0], true), q[2]) << "quality " << q[0] << ", software";
  }
  EXPECT_TRUE(software_renderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(software_renderer("Google SwiftShader"));
  EXPECT_FALSE(software_renderer("Mali-G78"));
  EXPECT_FALSE(software_renderer("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)"));

  struct row {
    int asked, most_the_driver_takes;  // -1: it opens nothing at all
    int got;
    std::vector<int> tried;
  };
  const row rows[] = {
      {4, 8, 4, {4}},         {4, 2, 2, {4, 2}}, {4, 0, 0, {4, 2, 0}},
      {4, -1, -1, {4, 2, 0}}, {0, 8, 0, {0}},
  };
  for (const row& r : rows) {
    std::vector<int> tried;
    int got = open_with_fewer_samples(r.asked, [&](int n) {
      tried.push_back(n);
      return n <= r.most_the_driver_takes;
    });
    EXPECT_EQ(got, r.got) << r.asked << " asked, driver takes " << r.most_the_driver_takes;
    EXPECT_EQ(tried, r.tried) << r.asked << " asked, driver takes " << r.most_the_driver_takes;
  }
}

}  // namespace
}  // namespace prowl::testing
