#include "screen/icon.h"

#include <algorithm>
#include <cmath>

namespace prowl {

namespace {

struct px {
  float r, g, b, a;
};

// How much of a pixel a shape covers, from its signed distance (negative inside).
float cover(float d) { return std::clamp(0.5F - d, 0.0F, 1.0F); }

float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}

void over(px& p, px c, float a) {
  a *= c.a;
  p.r = p.r * (1 - a) + c.r * a;
  p.g = p.g * (1 - a) + c.g * a;
  p.b = p.b * (1 - a) + c.b * a;
  p.a = p.a + a * (1 - p.a);
}

}  // namespace

std::vector<uint8_t> draw_icon(int size) {
  std::vector<uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
  const px badge{0.13F, 0.30F, 0.20F, 1}, fur{0.93F, 0.70F, 0.25F, 1}, spot{0.22F, 0.14F, 0.08F, 1},
      light{0.99F, 0.93F, 0.78F, 1}, eye{0.1F, 0.08F, 0.05F, 1};
  const float s = static_cast<float>(size) / 64.0F;  // drawn on a 64-unit grid
  // Spots on the forehead and cheeks, in grid units.
  const float spots[][3] = {{26, 20, 2.2F}, {32, 17, 2.4F}, {38, 20, 2.2F}, {22, 27, 1.8F},
                            {42, 27, 1.8F}, {29, 24, 1.5F}, {35, 24, 1.5F}};
  for (int yi = 0; yi < size; ++yi)
    for (int xi = 0; xi < size; ++xi) {
      float x = (static_cast<float>(xi) + 0.5F) / s, y = (static_cast<float>(yi) + 0.5F) / s;
      px p{0, 0, 0, 0};
      over(p, badge, cover(ellipse(x, y, 32, 32, 31, 31) * s));
      // Ears, head, muzzle.
      over(p, fur, cover(ellipse(x, y, 18, 16, 6, 7) * s));
      over(p, fur, cover(ellipse(x, y, 46, 16, 6, 7) * s));
      over(p, spot, cover(ellipse(x, y, 18, 16, 3, 4) * s));
      over(p, spot, cover(ellipse(x, y, 46, 16, 3, 4) * s));
      over(p, fur, cover(ellipse(x, y, 32, 33, 19, 18) * s));
      for (const auto& sp : spots)
        over(p, spot, cover(ellipse(x, y, sp[0], sp[1], sp[2], sp[2]) * s));
      over(p, light, cover(ellipse(x, y, 32, 42, 9, 7) * s));
      // Eyes and the tear marks that run from them to the mouth.
      over(p, eye, cover(ellipse(x, y, 25, 31, 2.6F, 2.2F) * s));
      over(p, eye, cover(ellipse(x, y, 39, 31, 2.6F, 2.2F) * s));
      for (float side : {-1.0F, 1.0F}) {
        float cx = 32 + side * 6.5F;
        float d = std::abs(x - cx + side * (y - 33) * 0.12F) - 0.9F;
        if (y > 32 && y < 44) over(p, spot, cover(d * s));
      }
      over(p, eye, cover(ellipse(x, y, 32, 39, 2.6F, 1.8F) * s));  // nose
      auto at = (static_cast<std::size_t>(yi) * static_cast<std::size_t>(size) +
                 static_cast<std::size_t>(xi)) *
                4;
      // Straight alpha, as PNG and SDL surfaces want it.
      float a = p.a > 0 ? p.a : 1;
      out[at + 0] = static_cast<uint8_t>(std::lround(std::clamp(p.r / a, 0.0F, 1.0F) * 255));
      out[at + 1] = static_cast<uint8_t>(std::lround(std::clamp(p.g / a, 0.0F, 1.0F) * 255));
      out[at + 2] = static_cast<uint8_t>(std::lround(std::clamp(p.b / a, 0.0F, 1.0F) * 255));
      out[at + 3] = static_cast<uint8_t>(std::lround(p.a * 255));
    }
  return out;
}

}  // namespace prowl
