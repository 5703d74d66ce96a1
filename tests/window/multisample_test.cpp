// The window's multisampling: which counts are tried at which quality, and that a driver refusing
// them still gets a window.
#include "app/window/multisample.h"

#include <gtest/gtest.h>

#include <vector>

namespace prowl::testing {
namespace {

TEST(Multisample, QualityChoosesTheSamplesAndARefusingDriverGetsFewerThenNone) {
  EXPECT_EQ(window_samples(1), 0);
  EXPECT_EQ(window_samples(2), 4);
  EXPECT_EQ(window_samples(3), 4);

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
