#pragma once
// What the front end needs to draw: cameras and simple low-poly visuals.
#include <array>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace prowl {

class camera : public component {
 public:
  float field_of_view = 60;
  float far_clip = 1000;
  std::array<float, 32> layer_cull_distances{};  // 0: no per-layer limit
  static void reflect(type_builder<camera>& b);
};

// A shape to draw for an object, with its material; the texture offset scrolls textures.
class visual : public component {
 public:
  std::string shape = "box";  // box, sphere, cylinder, cone, plane, quad, terrain, water
  // A model from content/models (by file name without .glb) drawn instead of the shape, scaled
  // by size; the material picks its coat.
  std::string model;
  vec3 color{0.8F, 0.8F, 0.8F};
  vec3 size{1, 1, 1};
  std::string material;
  std::string texture;
  vec2 texture_offset;
  static void reflect(type_builder<visual>& b);
};

}  // namespace prowl
