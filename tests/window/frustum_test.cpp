/*
 * Checks the frustum's visibility test from one fixed camera, against a table of centres and radii
 * with the answer expected for each.
 */
#include "frontend/frustum.h"

#include <gtest/gtest.h>

#include "frontend/gl_renderer.h"

namespace prowl::testing {
namespace {

TEST(ViewFrustum, KeepsWhatIsInViewOrOnItsEdgeAndDropsWhatIsBehindOrBeyond) {
  // The renderer's own view: eye 10 m behind and 5 m above the origin, looking at it.
  const mat4 vp = mat4::perspective(60, 16.0F / 9.0F, 0.1F, 100) *
                  mat4::look_at({0, 5, -10}, {0, 0, 0}, {0, 1, 0});
  // The matrix is projection times view, so the centres below are given in world space.
  const view_frustum f(vp.m.data());
  struct seen {
    const char* what;
    vec3 centre;
    float radius;
    bool visible;
  };
  // At x = 80 the centre lies roughly 48 units outside the side plane, so radius 1 is dropped
  // while radius 80 reaches in.
  const seen cases[] = {
      {"in front, at the target", {0, 0, 0}, 0.5F, true},
      {"behind the eye", {0, 5, -20}, 1, false},
      {"far to the right", {80, 0, 0}, 1, false},
      {"far to the left", {-80, 0, 0}, 1, false},
      {"beyond the far plane", {0, 0, 200}, 1, false},
      {"under the ground out of view", {0, -60, 5}, 1, false},
      {"centre outside, but the body reaches in", {80, 0, 0}, 80, true},
      {"a wide ground plane around the eye", {0, 0, -10}, 200, true},
  };
  for (const auto& c : cases) EXPECT_EQ(f.may_see(c.centre, c.radius), c.visible) << c.what;
}

}  // namespace
}  // namespace prowl::testing
