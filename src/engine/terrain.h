#pragma once
// The ground of the three environments: one height function that the drawing and the game
// share, flat where the levels are played and rising into gentle hills beyond, and the ground's
// colour at a point.
#include <string_view>

#include "engine/math.h"

namespace prowl::terrain {

enum class biome { desert, forest, snow };

// "Snow", "DesertSky", "forest": the environment a material or sky name means (desert when none).
biome biome_of(std::string_view name);

// The flat ground the levels are laid out on, in world x and z.
struct area {
  float x0, x1, z0, z1;
  bool contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};
inline constexpr area play_area{-60, 70, -50, 100};

// Metres above zero; exactly 0 inside the play area, so anything standing at y 0 there stands
// on the drawn ground.
float height(float x, float z);
vec3 normal(float x, float z);

// The ground's colour (linear 0..1) with its patches and the hills' rock and snow.
vec3 ground_color(biome b, float x, float z);

// Smooth noise in 0..1, stable for a seed: the one source of the ground's and scenery's variety.
float noise(float x, float z, unsigned seed);

}  // namespace prowl::terrain
