/*
 * Plain float value types with component-wise arithmetic; quat joins them by turning a vec3
 * through rotate, and products of quats chain rotations.
 */
#pragma once
// Small vector and rotation types for scene transforms.
#include <cmath>

namespace prowl {

struct vec2 {
  float x = 0, y = 0;
  friend vec2 operator+(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend vec2 operator-(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend vec2 operator*(vec2 a, float s) { return {a.x * s, a.y * s}; }
  // Compares exactly, with no tolerance, so computed vectors that differ by rounding are unequal.
  friend bool operator==(vec2 a, vec2 b) = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct vec3 {
  float x = 0, y = 0, z = 0;
  friend vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend vec3 operator-(vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend vec3 operator*(vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend vec3 operator*(float s, vec3 a) { return a * s; }
  friend vec3 operator/(vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(vec3 a, vec3 b) = default;
  vec3& operator+=(vec3 b) { return *this = *this + b; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  vec3 normalized() const {
    float l = length();
    // A vector of almost no length gives zero instead of a division by zero, so the result has
    // length 1 or 0.
    return l > 1e-12F ? *this / l : vec3{};
  }
};

inline vec3 scale_each(vec3 a, vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float distance(vec3 a, vec3 b) { return (a - b).length(); }

// Unit quaternion. Euler angles are degrees, applied roll (z), then pitch (x), then yaw (y).
struct quat {
  // The default is the identity, which turns nothing.
  float w = 1, x = 0, y = 0, z = 0;

  static quat from_euler(vec3 deg);
  vec3 to_euler() const;                    // each angle in 0..360
  static quat look_rotation(vec3 forward);  // yaw and pitch towards forward, no roll

  // a * b turns by b first and then by a; the order matters, as rotations do not commute.
  friend quat operator*(quat a, quat b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
  }
  // The conjugate equals the inverse only at unit length; no division makes up for any other.
  quat inverse() const { return {w, -x, -y, -z}; }
  vec3 rotate(vec3 v) const;
};

}  // namespace prowl
