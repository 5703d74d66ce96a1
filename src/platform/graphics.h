#pragma once
#include <array>
#include <string>

namespace prowl {

// What the front end reads to draw: quality level, sky material, per-layer culling distances.
struct graphics_settings {
  int quality_level = 1;
  std::string sky_material;
  std::array<float, 32> layer_cull_distances{};  // 0 means no per-layer limit
};

}  // namespace prowl
