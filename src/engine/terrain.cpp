/*
 * Gives the ground its height, slope and colour as pure functions of world x and z, so drawing and
 * game logic that ask about the same point get the same answer. Everything rests on noise, which
 * blends hashed values at whole-number grid corners and keeps no state. The height calls layer
 * three scales of it outside the play area, the normal samples the height around a point, and the
 * colour mixes patches by noise and tints by height.
 */
#include "engine/terrain.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace prowl::terrain {

biome biome_of(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The first match wins: a name holding both "snow" and "forest" is snow.
  if (lower.find("snow") != std::string::npos) return biome::snow;
  if (lower.find("forest") != std::string::npos || lower.find("jungle") != std::string::npos)
    return biome::forest;
  return biome::desert;
}

namespace {

float hash(int x, int z, unsigned seed) {
  // Unsigned arithmetic wraps, so negative coordinates and large products are well defined and
  // give the same value each time.
  auto h = static_cast<uint32_t>(x) * 374761393U + static_cast<uint32_t>(z) * 668265263U +
           seed * 2246822519U;
  h = (h ^ (h >> 13)) * 1274126177U;
  h ^= h >> 16;
  // 24 bits fit a float exactly; the result runs from 0 to 1, both ends included.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float smooth(float t) { return t * t * (3 - 2 * t); }

// How far outside the play area a point lies, in metres.
float outside(float x, float z) {
  float dx = std::max({play_area.x0 - x, 0.0F, x - play_area.x1});
  float dz = std::max({play_area.z0 - z, 0.0F, z - play_area.z1});
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

float noise(float x, float z, unsigned seed) {
  // Floor, not truncation, keeps cells the same size across zero: x = -0.25 lies in cell -1 at
  // fraction 0.75.
  float fx = std::floor(x), fz = std::floor(z);
  int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
  float tx = smooth(x - fx), tz = smooth(z - fz);
  float a = hash(ix, iz, seed), b = hash(ix + 1, iz, seed), c = hash(ix, iz + 1, seed),
        d = hash(ix + 1, iz + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

float height(float x, float z) {
  float out = outside(x, z);
  if (out <= 0) return 0;
  // A soft start over the first 40 m, then rolling hills of a few to a dozen metres.
  float rise = smooth(std::min(out / 40.0F, 1.0F));
  float hills = 5.0F * noise(x / 55.0F, z / 55.0F, 3) + 3.0F * noise(x / 23.0F, z / 23.0F, 5) +
                1.0F * noise(x / 9.0F, z / 9.0F, 7);
  // Twenty metres out, rise is smooth(0.5) = 0.5 and the height is half of hills plus 0.8; at the
  // border rise is 0, so there is no step.
  return rise * (hills + out * 0.04F);
}

vec3 normal(float x, float z) {
  const float e = 0.5F;
  // Central differences over one metre; on the flat ground both are 0 and the normal points
  // straight up.
  float hx = height(x + e, z) - height(x - e, z), hz = height(x, z + e) - height(x, z - e);
  return vec3{-hx, 2 * e, -hz}.normalized();
}

vec3 ground_color(biome b, float x, float z) {
  float patch = noise(x / 14.0F, z / 14.0F, 11);
  float fine = noise(x / 2.5F, z / 2.5F, 13);
  float h = height(x, z);
  auto mix = [](vec3 p, vec3 q, float t) { return p + (q - p) * std::clamp(t, 0.0F, 1.0F); };
  vec3 c;
  switch (b) {
    case biome::desert:
      c = mix(vec3{0.84F, 0.66F, 0.40F}, vec3{0.68F, 0.52F, 0.30F}, patch);
      // Scrub starts at patch 0.6 and is complete at 0.85.
      c = mix(c, vec3{0.58F, 0.58F, 0.30F}, smooth(std::clamp((patch - 0.6F) * 4, 0.0F, 1.0F)));
      c = mix(c, vec3{0.68F, 0.48F, 0.34F}, (h - 3) / 8);  // red rock on the hills
      break;
    case biome::forest:
      c = mix(vec3{0.24F, 0.43F, 0.16F}, vec3{0.40F, 0.55F, 0.22F}, patch);
      c = mix(c, vec3{0.40F, 0.33F, 0.20F}, smooth(std::clamp((patch - 0.7F) * 4, 0.0F, 1.0F)));
      c = mix(c, vec3{0.20F, 0.36F, 0.16F}, (h - 2) / 8);
      break;
    case biome::snow:
      c = mix(vec3{0.88F, 0.91F, 0.96F}, vec3{0.78F, 0.83F, 0.92F}, patch);
      c = mix(c, vec3{0.55F, 0.56F, 0.60F}, smooth(std::clamp((patch - 0.78F) * 5, 0.0F, 1.0F)));
      break;
  }
  return c * (0.9F + 0.2F * fine);
}

}  // namespace prowl::terrain
