#pragma once
// What the camera can see: the six planes of a view-projection matrix, so that visuals wholly
// outside the view cost no draw call.
#include <array>

#include "engine/math.h"

namespace prowl {

class view_frustum {
 public:
  // From a column-major view-projection matrix in GL clip space.
  explicit view_frustum(const float* m) {
    auto row = [m](int r) { return std::array<float, 4>{m[r], m[4 + r], m[8 + r], m[12 + r]}; };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    for (int i = 0; i < 3; ++i) {
      const auto& r = i == 0 ? r0 : i == 1 ? r1 : r2;
      planes_[2 * i] = plane(r3, r, 1);       // left, bottom, near
      planes_[2 * i + 1] = plane(r3, r, -1);  // right, top, far
    }
  }

  // False only when the sphere lies wholly outside one plane: a visual at the edge is kept.
  bool may_see(vec3 centre, float radius) const {
    for (const auto& p : planes_)
      if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
    return true;
  }

 private:
  static std::array<float, 4> plane(const std::array<float, 4>& w, const std::array<float, 4>& r,
                                    float sign) {
    std::array<float, 4> p{w[0] + sign * r[0], w[1] + sign * r[1], w[2] + sign * r[2],
                           w[3] + sign * r[3]};
    const float len = vec3{p[0], p[1], p[2]}.length();
    if (len > 0)
      for (float& f : p) f /= len;
    return p;
  }

  std::array<std::array<float, 4>, 6> planes_{};
};

}  // namespace prowl
