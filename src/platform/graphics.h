#pragma once
#include <array>
#include <string>

namespace prowl {

// What the front end reads to draw: quality level, sky material, per-layer culling distances.
struct graphics_settings {
  int quality_level = 1;
  // How much larger texts are drawn (each only as far as its box has room).
  float text_scale = 1;
  // No camera shake, and dialogs fade in without sliding.
  bool reduced_motion = false;
  // The camera's shake after a blow: its reach in metres and when it began (unscaled seconds).
  float shake = 0;
  double shake_at = 0;
  std::string sky_material;
  std::array<float, 32> layer_cull_distances{};  // 0 means no per-layer limit
};

// The text scale of each text size step (the profile's TextSize, 1 to 3).
inline float text_scale_for(int step) { return step >= 3 ? 1.5F : step == 2 ? 1.25F : 1.0F; }

}  // namespace prowl
