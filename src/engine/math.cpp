/*
 * Converts between Euler angles in degrees and unit quaternions, and turns vectors by them.
 * look_rotation only finds its angles and leaves the building to from_euler.
 */
#include "engine/math.h"

#include <numbers>

namespace prowl {

namespace {
constexpr float deg = std::numbers::pi_v<float> / 180.0F;

float wrap360(float a) {
  a = std::fmod(a, 360.0F);
  // -90 becomes 270; a tiny negative angle can round up to 360 here, which the test after it turns
  // into 0.
  if (a < 0) a += 360.0F;
  if (a >= 360.0F - 1e-4F) a = 0;
  return a;
}

quat axis_angle(vec3 axis, float degrees) {
  float h = degrees * deg * 0.5F;
  float s = std::sin(h);
  return {std::cos(h), axis.x * s, axis.y * s, axis.z * s};
}
}  // namespace

quat quat::from_euler(vec3 e) {
  return axis_angle({0, 1, 0}, e.y) * axis_angle({1, 0, 0}, e.x) * axis_angle({0, 0, 1}, e.z);
}

vec3 quat::to_euler() const {
  // Inverse of yaw * pitch * roll.
  float sinp = 2.0F * (w * x - y * z);
  // Rounding can push sinp just past 1, where asin gives NaN, so the pitch is pinned to 90 degrees
  // with its sign.
  float pitch = std::abs(sinp) >= 1.0F ? std::copysign(90.0F, sinp) : std::asin(sinp) / deg;
  float yaw = std::atan2(2.0F * (w * y + x * z), 1.0F - 2.0F * (x * x + y * y)) / deg;
  float roll = std::atan2(2.0F * (w * z + x * y), 1.0F - 2.0F * (x * x + z * z)) / deg;
  return {wrap360(pitch), wrap360(yaw), wrap360(roll)};
}

quat quat::look_rotation(vec3 f) {
  float yaw = std::atan2(f.x, f.z) / deg;
  float flat = std::sqrt(f.x * f.x + f.z * f.z);
  // A positive pitch tips forward downwards, hence the minus: (0, 1, 0) gives -90.
  float pitch = -std::atan2(f.y, flat) / deg;
  return from_euler({pitch, yaw, 0});
}

vec3 quat::rotate(vec3 v) const {
  // v' = q v q*, expanded.
  vec3 u{x, y, z};
  vec3 t = 2.0F * vec3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  vec3 c{u.y * t.z - u.z * t.y, u.z * t.x - u.x * t.z, u.x * t.y - u.y * t.x};
  return v + w * t + c;
}

}  // namespace prowl
