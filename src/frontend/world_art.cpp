#include "frontend/world_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>

namespace prowl {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

vec3 cross3(vec3 a, vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

vec3 mix(vec3 a, vec3 b, float t) { return a + (b - a) * t; }

struct rng {
  uint32_t s;
  float next() {
    s = s * 1664525U + 1013904223U;
    return static_cast<float>((s >> 8) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

void push(std::vector<colored_vertex>& out, vec3 p, vec3 n, vec3 c) {
  out.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.x, c.y, c.z}});
}

// A flat-shaded triangle, facing away from `inside` when given.
void tri(std::vector<colored_vertex>& out, vec3 a, vec3 b, vec3 c, vec3 col) {
  vec3 n = cross3(b - a, c - a).normalized();
  push(out, a, n, col);
  push(out, b, n, col);
  push(out, c, n, col);
}

// A triangle lit by a normal of its own, wound about that normal (faces turned away are culled).
void tri_lit(std::vector<colored_vertex>& out, vec3 a, vec3 b, vec3 c, vec3 n, vec3 col) {
  if (dot(cross3(b - a, c - a), n) < 0) std::swap(b, c);
  push(out, a, n, col);
  push(out, b, n, col);
  push(out, c, n, col);
}

void tri_out(std::vector<colored_vertex>& out, vec3 a, vec3 b, vec3 c, vec3 col, vec3 inside) {
  vec3 n = cross3(b - a, c - a);
  if (dot(n, (a + b + c) / 3.0F - inside) < 0) std::swap(b, c);
  tri(out, a, b, c, col);
}

// A ring-and-cap solid around a vertical axis: cones, trunks, stacked tiers.
void lathe(std::vector<colored_vertex>& out, vec3 base,
           const std::vector<std::pair<float, float>>& rings, int segs, vec3 col_bottom,
           vec3 col_top, rng& r, float jitter) {
  std::vector<std::vector<vec3>> pts;
  float top = rings.back().first;
  for (auto [y, rad] : rings) {
    std::vector<vec3> ring;
    for (int s = 0; s < segs; ++s) {
      float a = 2 * pi * (static_cast<float>(s) + 0.5F * (y > 0 ? 1.0F : 0.0F)) /
                static_cast<float>(segs);
      float rr = rad * (1 + jitter * r.range(-1, 1));
      ring.push_back(
          base + vec3{std::cos(a) * rr, y + jitter * rad * r.range(-0.5F, 0.5F), std::sin(a) * rr});
    }
    pts.push_back(ring);
  }
  for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
    float t = rings[k].first / std::max(top, 1e-3F);
    vec3 col = mix(col_bottom, col_top, t);
    vec3 axis = base + vec3{0, (rings[k].first + rings[k + 1].first) / 2, 0};
    for (int s = 0; s < segs; ++s) {
      auto n = static_cast<std::size_t>((s + 1) % segs), i = static_cast<std::size_t>(s);
      if (rings[k + 1].second > 1e-4F) {
        tri_out(out, pts[k][i], pts[k][n], pts[k + 1][n], col, axis);
        tri_out(out, pts[k][i], pts[k + 1][n], pts[k + 1][i], col, axis);
      } else {
        tri_out(out, pts[k][i], pts[k][n], pts[k + 1][i], col, axis);
      }
    }
  }
}

// A jittered low-poly blob (an icosahedron pushed about): bushes, canopies, rocks.
void blob(std::vector<colored_vertex>& out, vec3 c, vec3 radii, vec3 col, vec3 col2, rng& r,
          float jitter, int subdiv) {
  const float t = (1 + std::sqrt(5.0F)) / 2;
  std::vector<vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                       {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                       {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                       {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  if (subdiv < 0) {
    // Below the icosahedron: an octahedron, for blobs a few pixels across.
    v = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    f = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0}, {0, 4, 3}, {4, 1, 3}, {1, 5, 3}, {5, 0, 3}};
  }
  for (auto& p : v) p = p.normalized();
  for (int s = 0; s < subdiv; ++s) {
    std::vector<std::array<int, 3>> nf;
    auto mid = [&](int a, int b) {
      v.push_back(
          ((v[static_cast<std::size_t>(a)] + v[static_cast<std::size_t>(b)]) * 0.5F).normalized());
      return static_cast<int>(v.size() - 1);
    };
    for (auto [a, b, c2] : f) {
      int ab = mid(a, b), bc = mid(b, c2), ca = mid(c2, a);
      nf.push_back({a, ab, ca});
      nf.push_back({b, bc, ab});
      nf.push_back({c2, ca, bc});
      nf.push_back({ab, bc, ca});
    }
    f = nf;
  }
  // Its own draws, so that the pieces after it come out alike whatever its subdivision.
  rng own{r.s};
  r.next();
  // Jitter by direction so shared corners stay shared.
  std::vector<vec3> w(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    float k =
        1 + jitter *
                (terrain::noise(v[i].x * 2.3F + 7, v[i].z * 2.3F + v[i].y * 3.1F, own.s & 0xFFFF) -
                 0.5F) *
                2;
    w[i] = c + scale_each(v[i], radii) * k;
  }
  for (auto [a, b, c2] : f) {
    vec3 pa = w[static_cast<std::size_t>(a)], pb = w[static_cast<std::size_t>(b)],
         pc = w[static_cast<std::size_t>(c2)];
    float up = ((pa + pb + pc) / 3.0F - c).y / std::max(radii.y, 1e-3F);
    vec3 col3 = mix(col2, col, std::clamp(up * 0.5F + 0.5F, 0.0F, 1.0F)) * own.range(0.9F, 1.08F);
    tri_out(out, pa, pb, pc, col3, c);
  }
}

// A bent trunk through points: rings joined side to side.
void trunk(std::vector<colored_vertex>& out, const std::vector<vec3>& pts, float r0, float r1,
           int segs, vec3 col) {
  std::vector<std::vector<vec3>> rings;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
    float rad = r0 + (r1 - r0) * t;
    std::vector<vec3> ring;
    for (int s = 0; s < segs; ++s) {
      float a = 2 * pi * static_cast<float>(s) / static_cast<float>(segs);
      ring.push_back(pts[i] + vec3{std::cos(a) * rad, 0, std::sin(a) * rad});
    }
    rings.push_back(ring);
  }
  for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
    vec3 axis = (pts[k] + pts[k + 1]) * 0.5F;
    for (int s = 0; s < segs; ++s) {
      auto i = static_cast<std::size_t>(s), n = static_cast<std::size_t>((s + 1) % segs);
      tri_out(out, rings[k][i], rings[k][n], rings[k + 1][n], col, axis);
      tri_out(out, rings[k][i], rings[k + 1][n], rings[k + 1][i], col, axis);
    }
  }
}

}  // namespace

std::vector<colored_vertex> terrain_mesh(terrain::biome b, float radius, int cells) {
  // Cell edges crowd towards the middle: x = R (t + 4 t^5) / 5 for t in -1..1, about 1.5 m
  // apart where the levels are and some 30 m at the far rim, which lies in the fog.
  std::vector<float> axis;
  for (int i = 0; i <= cells; ++i) {
    float t = -1 + 2 * static_cast<float>(i) / static_cast<float>(cells);
    float t5 = t * t * t * t * t;
    axis.push_back(radius * (t + 4 * t5) / 5 + 5.0F);
  }
  auto at = [&](int i, int k) {
    float x = axis[static_cast<std::size_t>(i)], z = axis[static_cast<std::size_t>(k)] + 20.0F;
    return vec3{x, terrain::height(x, z), z};
  };
  std::vector<colored_vertex> out;
  out.reserve(static_cast<std::size_t>(cells * cells * 6));
  rng r{static_cast<uint32_t>(b) * 2654435761U + 5U};
  for (int i = 0; i < cells; ++i)
    for (int k = 0; k < cells; ++k) {
      vec3 p[4] = {at(i, k), at(i + 1, k), at(i + 1, k + 1), at(i, k + 1)};
      // The diagonal alternates, so the facets do not all lean one way.
      bool flip = ((i + k) & 1) != 0;
      const int order[2][6] = {{0, 2, 1, 0, 3, 2}, {0, 3, 1, 1, 3, 2}};
      for (int t = 0; t < 2; ++t) {
        vec3 a = p[order[flip][3 * t]], bb = p[order[flip][3 * t + 1]],
             c = p[order[flip][3 * t + 2]];
        vec3 mid = (a + bb + c) / 3.0F;
        vec3 n = cross3(bb - a, c - a).normalized();
        // Every facet wound the same way round seen from above, so back faces can be culled.
        if (n.y < 0) {
          std::swap(bb, c);
          n = n * -1.0F;
        }
        vec3 col = terrain::ground_color(b, mid.x, mid.z) * r.range(0.965F, 1.035F);
        push(out, a, n, col);
        push(out, bb, n, col);
        push(out, c, n, col);
      }
    }
  return out;
}

std::vector<world_tile> split_into_tiles(const std::vector<colored_vertex>& tris, float size) {
  auto key_of = [&](std::size_t i) {
    float cx = (tris[i].pos[0] + tris[i + 1].pos[0] + tris[i + 2].pos[0]) / 3;
    float cz = (tris[i].pos[2] + tris[i + 1].pos[2] + tris[i + 2].pos[2]) / 3;
    return std::pair{static_cast<int>(std::floor(cz / size)),
                     static_cast<int>(std::floor(cx / size))};
  };
  // By row and column, so tiles side by side in a row sit side by side in the buffer too. Each
  // tile is sized first: a growing copy would hold up to twice the scenery's vertices again.
  std::map<std::pair<int, int>, world_tile> grid;
  std::map<std::pair<int, int>, std::size_t> sizes;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) sizes[key_of(i)] += 3;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const auto key = key_of(i);
    vec3 first{tris[i].pos[0], tris[i].pos[1], tris[i].pos[2]};
    auto [at, made] = grid.try_emplace(key, world_tile{key.first, key.second, first, first, {}});
    world_tile& t = at->second;
    if (made) t.tris.reserve(sizes[key]);
    for (std::size_t k = i; k < i + 3; ++k) {
      const float* q = tris[k].pos;
      t.lo = {std::min(t.lo.x, q[0]), std::min(t.lo.y, q[1]), std::min(t.lo.z, q[2])};
      t.hi = {std::max(t.hi.x, q[0]), std::max(t.hi.y, q[1]), std::max(t.hi.z, q[2])};
      t.tris.push_back(tris[k]);
    }
  }
  std::vector<world_tile> tiles;
  tiles.reserve(grid.size());
  for (auto& [key, t] : grid) tiles.push_back(std::move(t));
  return tiles;
}

namespace {

// The stone of each environment's rocks.
vec3 rock_colour(terrain::biome b) {
  return b == terrain::biome::desert ? vec3{0.62F, 0.45F, 0.32F}
         : b == terrain::biome::snow ? vec3{0.5F, 0.52F, 0.56F}
                                     : vec3{0.45F, 0.45F, 0.42F};
}

}  // namespace

scenery_detail scenery_detail_at(float distance) {
  // Past 70 m a blob's facets are a few pixels; past 140 m (where the fog begins at high
  // quality) a whole bush is.
  return distance < 70.0F    ? scenery_detail::fine
         : distance < 140.0F ? scenery_detail::coarse
                             : scenery_detail::far;
}

scenery_piece make_scenery(terrain::biome b, scenery_kind kind, unsigned seed,
                           scenery_detail detail) {
  scenery_piece piece;
  const bool coarse = detail != scenery_detail::fine, far = detail == scenery_detail::far;
  // Blobs: subdivided icosahedra near, plain ones further off, octahedra far.
  const int sub = far ? -1 : coarse ? 0 : 1;
  auto segs = [coarse](int n) { return coarse ? std::max(3, n / 2) : n; };
  // Fewer sides make a thinner solid: the coarser ones are widened to the same cross-section.
  auto widen = [&](int n) {
    auto area = [](int k) {
      auto kk = static_cast<float>(k);
      return kk * std::sin(2 * pi / kk);
    };
    return std::sqrt(area(n) / area(segs(n)));
  };
  // Coarser blobs lie further inside the sphere through their corners: grown back to its size.
  const float grow = far ? 1.12F : coarse ? 1.1F : 1.0F;
  auto& out = piece.tris;
  rng r{seed * 2654435761U + 12345U};
  r.next();
  const vec3 bark{0.36F, 0.25F, 0.16F}, bark_pale{0.55F, 0.45F, 0.33F};
  switch (kind) {
    case scenery_kind::tree:
    case scenery_kind::tall_tree: {
      float s = (kind == scenery_kind::tall_tree ? 1.5F : 1.0F) * r.range(0.8F, 1.2F);
      if (b == terrain::biome::snow) {
        // A snow pine: a trunk and three tiers, white on their tops.
        lathe(out, {0, 0, 0}, {{0, 0.25F * s * widen(5)}, {1.2F * s, 0.2F * s * widen(5)}}, segs(5),
              bark, bark, r, 0);
        vec3 green{0.12F, 0.3F, 0.2F}, white{0.92F, 0.95F, 1.0F};
        for (int k = 0; k < 3; ++k) {
          float y0 = (1.0F + 1.5F * static_cast<float>(k)) * s,
                rad = (2.2F - 0.55F * static_cast<float>(k)) * s * widen(8);
          // Far off a tier is one straight cone: its drooping ring lies within 3% of it.
          if (far)
            lathe(out, {0, 0, 0}, {{y0, rad}, {y0 + 2.2F * s, 0}}, segs(8), green,
                  mix(green, white, 0.8F), r, 0.12F);
          else
            lathe(out, {0, 0, 0}, {{y0, rad}, {y0 + 0.6F * s, rad * 0.75F}, {y0 + 2.2F * s, 0}},
                  segs(8), green, mix(green, white, 0.8F), r, 0.12F);
        }
      } else if (b == terrain::biome::desert) {
        // An acacia: a forked trunk under a wide flat crown.
        float h = 3.2F * s;
        trunk(out, {{0, 0, 0}, {0.2F * s, h * 0.5F, 0}, {0.6F * s, h, 0.2F * s}},
              0.22F * s * widen(5), 0.12F * s * widen(5), segs(5), bark);
        trunk(
            out,
            {{0.2F * s, h * 0.5F, 0}, {-0.5F * s, h * 0.85F, -0.2F * s}, {-1.0F * s, h, -0.5F * s}},
            0.12F * s * widen(4), 0.08F * s * widen(4), segs(4), bark);
        vec3 leaf{0.33F, 0.42F, 0.16F}, leaf_dark{0.22F, 0.3F, 0.1F};
        blob(out, {0.1F * s, h + 0.35F * s, 0}, vec3{3.2F, 0.55F, 2.8F} * (s * grow), leaf,
             leaf_dark, r, 0.25F, sub);
        blob(out, {-1.3F * s, h + 0.2F * s, -0.9F * s}, vec3{1.6F, 0.4F, 1.5F} * (s * grow), leaf,
             leaf_dark, r, 0.3F, sub);
      } else {
        if (kind == scenery_kind::tall_tree) {
          // A jungle palm: a leaning, bending trunk and drooping fronds.
          float h = 5.5F * s, lean = r.range(0.6F, 1.4F);
          std::vector<vec3> pts;
          for (int k = 0; k <= 5; ++k) {
            float t = static_cast<float>(k) / 5;
            pts.push_back({lean * t * t * s, h * t, 0});
          }
          trunk(out, pts, 0.2F * s * widen(5), 0.14F * s * widen(5), segs(5), bark_pale);
          vec3 top = pts.back() + vec3{0, 0.1F, 0};
          vec3 frond{0.2F, 0.5F, 0.18F}, frond_tip{0.35F, 0.6F, 0.2F};
          for (int k = 0; k < 7; ++k) {
            float a = 2 * pi * static_cast<float>(k) / 7 + r.range(-0.2F, 0.2F);
            vec3 d{std::cos(a), 0, std::sin(a)};
            vec3 side{-d.z, 0, d.x};
            vec3 prev = top;
            float len = 2.6F * s;
            const int bends = far ? 2 : 3;
            for (int q = 1; q <= bends; ++q) {
              float t = static_cast<float>(q) / static_cast<float>(bends);
              vec3 p = top + d * (len * t) + vec3{0, 0.6F * s * t - 1.6F * s * t * t, 0};
              float w = 0.45F * s * std::sin(pi * (t - 0.17F)) + 0.1F * s;
              vec3 col = mix(frond, frond_tip, t);
              tri(out, prev, p + side * w, p, col);
              tri(out, prev, p, p + side * w, col);
              tri(out, prev, p, p - side * w, col);
              tri(out, prev, p - side * w, p, col);
              prev = p;
            }
          }
        } else {
          // A broad jungle tree: a trunk with a clustered crown.
          float h = 3.5F * s;
          trunk(out, {{0, 0, 0}, {0.1F, h * 0.6F, 0}, {0, h, 0.1F}}, 0.3F * s * widen(6),
                0.2F * s * widen(6), segs(6), bark);
          vec3 leaf{0.16F, 0.42F, 0.16F}, leaf_dark{0.1F, 0.28F, 0.12F};
          for (int k = 0; k < 4; ++k) {
            float a = 2 * pi * static_cast<float>(k) / 4 + r.range(0, 1);
            blob(out, {std::cos(a) * 1.2F * s, h + r.range(0.2F, 1.2F) * s, std::sin(a) * 1.2F * s},
                 vec3{1.6F, 1.3F, 1.6F} * (s * grow), leaf, leaf_dark, r, 0.25F, sub);
          }
        }
      }
      break;
    }
    case scenery_kind::bush: {
      float s = r.range(0.6F, 1.2F);
      vec3 c1 = b == terrain::biome::desert ? vec3{0.45F, 0.45F, 0.22F}
                : b == terrain::biome::snow ? vec3{0.25F, 0.35F, 0.3F}
                                            : vec3{0.2F, 0.45F, 0.18F};
      vec3 c2 = c1 * 0.65F;
      int n = 2 + static_cast<int>(r.next() * 2.99F);
      for (int k = 0; k < n; ++k) {
        vec3 c{r.range(-0.6F, 0.6F) * s, 0.45F * s, r.range(-0.6F, 0.6F) * s};
        blob(out, c, vec3{0.8F, 0.6F, 0.8F} * (s * grow) * r.range(0.7F, 1.1F), c1, c2, r, 0.3F,
             sub);
      }
      if (b == terrain::biome::snow)
        blob(out, {0, 0.8F * s, 0}, vec3{0.7F, 0.25F, 0.7F} * s, {0.95F, 0.97F, 1},
             {0.85F, 0.9F, 0.97F}, r, 0.2F, std::min(sub, 0));
      break;
    }
    case scenery_kind::rock: {
      float s = r.range(0.5F, 1.6F);
      vec3 c1 = rock_colour(b);
      blob(out, {0, 0.25F * s, 0}, vec3{1.0F, 0.7F, 0.85F} * (s * grow), c1, c1 * 0.7F, r, 0.35F,
           sub);
      if (b == terrain::biome::snow)
        blob(out, {0, 0.7F * s, 0}, vec3{0.8F, 0.2F, 0.7F} * s, {0.95F, 0.97F, 1},
             {0.9F, 0.92F, 0.98F}, r, 0.2F, std::min(sub, 0));
      break;
    }
    case scenery_kind::grass: {
      if (far) break;  // a tuft is under a pixel there
      vec3 c1 = b == terrain::biome::desert ? vec3{0.6F, 0.6F, 0.22F}
                : b == terrain::biome::snow ? vec3{0.6F, 0.62F, 0.5F}
                                            : vec3{0.3F, 0.58F, 0.2F};
      for (int k = 0; k < 7; ++k) {
        float a = r.range(0, 2 * pi);
        vec3 d{std::cos(a), 0, std::sin(a)};
        vec3 side{-d.z, 0, d.x};
        vec3 base = d * r.range(0, 0.25F);
        float h = r.range(0.35F, 0.7F);
        vec3 tip = base + d * r.range(0.1F, 0.3F) + vec3{0, h, 0};
        tri(out, base - side * 0.05F, base + side * 0.05F, tip, c1 * r.range(0.8F, 1.1F));
        tri(out, base + side * 0.05F, base - side * 0.05F, tip, c1 * r.range(0.8F, 1.1F));
      }
      break;
    }
  }
  return piece;
}

scenery_piece make_prop(std::string_view name, terrain::biome b) {
  scenery_piece piece;
  auto& out = piece.tris;
  rng r{static_cast<uint32_t>(name.size()) * 7717U +
        static_cast<uint32_t>(name.empty() ? 0 : name[0])};
  r.next();
  const vec3 leaf{0.25F, 0.6F, 0.22F}, leaf_dark{0.14F, 0.38F, 0.14F};
  if (name == "herb") {
    // A healing herb: a low leafy clump with pale blue flowers.
    blob(out, {0, 0.22F, 0}, {0.35F, 0.22F, 0.35F}, leaf, leaf_dark, r, 0.3F, 1);
    for (int k = 0; k < 5; ++k) {
      float a = 2 * pi * static_cast<float>(k) / 5;
      blob(out,
           {std::cos(a) * 0.22F, 0.42F + 0.05F * static_cast<float>(k % 2), std::sin(a) * 0.22F},
           {0.07F, 0.07F, 0.07F}, {0.6F, 0.8F, 1.0F}, {0.4F, 0.6F, 0.95F}, r, 0.1F, 0);
    }
  } else if (name == "plant") {
    // A tall medicinal plant: a stem with broad leaves and a red seed head.
    trunk(out, {{0, 0, 0}, {0.02F, 0.45F, 0}, {0, 0.9F, 0.02F}}, 0.03F, 0.02F, 4,
          {0.3F, 0.5F, 0.2F});
    for (int k = 0; k < 6; ++k) {
      float a = 2 * pi * static_cast<float>(k) / 6 + 0.4F * static_cast<float>(k % 2);
      float y = 0.2F + 0.12F * static_cast<float>(k);
      vec3 d{std::cos(a), 0, std::sin(a)}, side{-d.z, 0, d.x};
      vec3 base{0, y, 0}, tip = base + d * 0.38F + vec3{0, 0.12F, 0},
                          mid = base + d * 0.2F + vec3{0, 0.1F, 0};
      tri(out, base, mid + side * 0.1F, tip, leaf);
      tri(out, base, tip, mid + side * 0.1F, leaf);
      tri(out, base, mid - side * 0.1F, tip, leaf_dark);
      tri(out, base, tip, mid - side * 0.1F, leaf_dark);
    }
    blob(out, {0, 0.98F, 0}, {0.09F, 0.12F, 0.09F}, {0.9F, 0.25F, 0.2F}, {0.6F, 0.12F, 0.1F}, r,
         0.15F, 1);
  } else if (name == "coin") {
    // A gold coin standing on its edge: two faces and a rim, with a raised ring on each face.
    const int segs = 16;
    const float rad = 0.4F, half = 0.05F, lift = 0.45F;
    vec3 face{1.6F, 1.22F, 0.3F}, ring{1.8F, 1.45F, 0.45F},
        rim{1.3F, 0.95F, 0.2F};  // past 1: it shines
    auto at = [&](int k, float rr, float z) {
      float a = 2 * pi * static_cast<float>(k) / segs;
      return vec3{std::cos(a) * rr, lift + std::sin(a) * rr, z};
    };
    for (int k = 0; k < segs; ++k) {
      for (float side : {-1.0F, 1.0F}) {
        vec3 n{0, 0, side}, c{0, lift, side * half * 1.2F};
        vec3 a0 = at(k, rad * 0.72F, side * half), a1 = at(k + 1, rad * 0.72F, side * half);
        vec3 b0 = at(k, rad, side * half), b1 = at(k + 1, rad, side * half);
        tri_lit(out, c, a0, a1, n, face);
        tri_lit(out, a0, b0, b1, n, ring);
        tri_lit(out, a0, b1, a1, n, ring);
      }
      vec3 p0 = at(k, rad, -half), p1 = at(k + 1, rad, -half), q0 = at(k, rad, half),
           q1 = at(k + 1, rad, half);
      vec3 n = ((p0 + p1) * 0.5F - vec3{0, lift, -half}).normalized();
      tri_lit(out, p0, p1, q1, n, rim);
      tri_lit(out, p0, q1, q0, n, rim);
    }
  } else if (name == "power") {
    // A power crystal: a tall glowing octahedron on a small stone.
    blob(out, {0, 0.12F, 0}, {0.3F, 0.14F, 0.3F}, {0.5F, 0.48F, 0.45F}, {0.35F, 0.33F, 0.3F}, r,
         0.3F, 0);
    vec3 top{0, 1.1F, 0}, bottom{0, 0.25F, 0};
    vec3 col{0.65F, 0.4F, 1.0F}, col2{0.85F, 0.7F, 1.0F};
    for (int k = 0; k < 6; ++k) {
      float a0 = 2 * pi * static_cast<float>(k) / 6, a1 = 2 * pi * static_cast<float>(k + 1) / 6;
      vec3 p0{std::cos(a0) * 0.22F, 0.6F, std::sin(a0) * 0.22F},
          p1{std::cos(a1) * 0.22F, 0.6F, std::sin(a1) * 0.22F};
      tri_out(out, top, p0, p1, k % 2 ? col : col2, {0, 0.6F, 0});
      tri_out(out, bottom, p1, p0, col * 0.8F, {0, 0.6F, 0});
    }
  } else if (name == "carcass") {
    // A kill left on the ground: a red-brown body with pale ribs showing.
    blob(out, {0, 0.16F, 0}, {0.32F, 0.18F, 0.6F}, {0.55F, 0.25F, 0.2F}, {0.35F, 0.14F, 0.12F}, r,
         0.3F, 1);
    for (int k = 0; k < 4; ++k) {
      float z = -0.25F + 0.16F * static_cast<float>(k);
      trunk(out, {{-0.2F, 0.12F, z}, {-0.1F, 0.32F, z}, {0.1F, 0.32F, z}, {0.2F, 0.12F, z}}, 0.025F,
            0.02F, 4, {0.92F, 0.88F, 0.78F});
    }
  } else if (name == "checkpoint") {
    // A waypoint: a ring of stones round a pole with a pennant.
    for (int k = 0; k < 7; ++k) {
      float a = 2 * pi * static_cast<float>(k) / 7;
      blob(out, {std::cos(a) * 0.9F, 0.1F, std::sin(a) * 0.9F}, {0.18F, 0.14F, 0.18F},
           {0.6F, 0.58F, 0.55F}, {0.4F, 0.38F, 0.36F}, r, 0.3F, 0);
    }
    trunk(out, {{0, 0, 0}, {0, 1.6F, 0}}, 0.04F, 0.03F, 4, {0.45F, 0.33F, 0.2F});
    tri(out, {0, 1.6F, 0}, {0, 1.25F, 0}, {0.55F, 1.45F, 0}, {0.2F, 0.6F, 1.0F});
    tri(out, {0, 1.6F, 0}, {0.55F, 1.45F, 0}, {0, 1.25F, 0}, {0.15F, 0.45F, 0.85F});
  } else if (name == "bush" || name == "tree" || name == "rock") {
    // Level dressing, in the kind of the environment it stands in (a pine in the snow).
    scenery_kind k = name == "bush"   ? scenery_kind::bush
                     : name == "tree" ? scenery_kind::tree
                                      : scenery_kind::rock;
    return make_scenery(b, k, 3);
  } else if (name == "reeds") {
    vec3 c{0.35F, 0.55F, 0.22F};
    for (int k = 0; k < 14; ++k) {
      float a = r.range(0, 2 * pi);
      vec3 d{std::cos(a), 0, std::sin(a)}, side{-d.z, 0, d.x};
      vec3 base = d * r.range(0, 0.35F);
      vec3 tip = base + d * r.range(0.05F, 0.2F) + vec3{0, r.range(0.8F, 1.4F), 0};
      tri(out, base - side * 0.03F, base + side * 0.03F, tip, c * r.range(0.8F, 1.1F));
      tri(out, base + side * 0.03F, base - side * 0.03F, tip, c * r.range(0.8F, 1.1F));
    }
  } else if (name == "trail") {
    // Flat stepping stones in a line six metres long, leading the way along +z.
    const vec3 stone = rock_colour(b);
    for (int k = 0; k < 8; ++k) {
      float z = -2.8F + 0.8F * static_cast<float>(k);
      blob(out, {r.range(-0.25F, 0.25F), 0.03F, z}, {r.range(0.25F, 0.36F), 0.07F, 0.28F}, stone,
           stone * 0.75F, r, 0.25F, 0);
    }
  } else if (name == "cliff") {
    // A rock wall thirty metres long along z, four high and two thick.
    const vec3 rock = rock_colour(b);
    for (int k = 0; k < 8; ++k) {
      float z = -13.1F + 3.75F * static_cast<float>(k);
      blob(out, {r.range(-0.2F, 0.2F), 1.7F, z}, {1.1F, r.range(1.9F, 2.3F), 2.3F}, rock,
           rock * 0.65F, r, 0.3F, 1);
    }
    for (int k = 0; k < 6; ++k) {
      float z = -12.5F + 5.0F * static_cast<float>(k);
      vec3 top = b == terrain::biome::snow ? vec3{0.93F, 0.95F, 1.0F} : rock * 1.1F;
      blob(out, {r.range(-0.3F, 0.3F), r.range(3.4F, 3.9F), z}, {0.9F, 0.6F, 1.6F}, top,
           rock * 0.8F, r, 0.3F, 0);
    }
  } else if (name == "meadow") {
    // A round patch of lush grass and flowers about three metres across the centre.
    const int segs = 14;
    for (int k = 0; k < segs; ++k) {
      float a0 = 2 * pi * static_cast<float>(k) / segs,
            a1 = 2 * pi * static_cast<float>(k + 1) / segs;
      float r0 = 3.0F * r.range(0.85F, 1.0F), r1 = 3.0F * r.range(0.85F, 1.0F);
      tri(out, {0, 0.02F, 0}, {std::cos(a1) * r1, 0.02F, std::sin(a1) * r1},
          {std::cos(a0) * r0, 0.02F, std::sin(a0) * r0}, leaf * r.range(0.85F, 1.0F));
    }
    for (int k = 0; k < 36; ++k) {
      float a = r.range(0, 2 * pi), d = 2.7F * std::sqrt(r.next());
      vec3 base{std::cos(a) * d, 0, std::sin(a) * d};
      float h = r.range(0.25F, 0.5F), lean = r.range(0, 2 * pi);
      vec3 side{std::cos(lean) * 0.06F, 0, std::sin(lean) * 0.06F};
      vec3 tip = base + vec3{side.z * 1.5F, h, -side.x * 1.5F};
      tri(out, base - side, base + side, tip, leaf * r.range(0.8F, 1.1F));
      tri(out, base + side, base - side, tip, leaf_dark * r.range(0.9F, 1.2F));
    }
    const vec3 petals[] = {{1.0F, 0.95F, 0.4F}, {0.95F, 0.5F, 0.7F}, {0.7F, 0.7F, 1.0F}};
    for (int k = 0; k < 14; ++k) {
      float a = r.range(0, 2 * pi), d = 2.6F * std::sqrt(r.next());
      vec3 c = petals[k % 3];
      blob(out, {std::cos(a) * d, r.range(0.3F, 0.45F), std::sin(a) * d}, {0.08F, 0.05F, 0.08F}, c,
           c * 0.8F, r, 0.1F, 0);
    }
  } else if (name == "tracks") {
    // Hoof prints pressed into the ground across four metres of x.
    const vec3 print{0.3F, 0.24F, 0.18F};
    for (int k = 0; k < 10; ++k) {
      float x = -1.8F + 0.4F * static_cast<float>(k), z = (k % 2 ? 0.22F : -0.22F);
      for (float half : {-0.06F, 0.06F}) {
        vec3 c{x + r.range(-0.03F, 0.03F), 0.015F, z + half};
        for (int s = 0; s < 6; ++s) {
          float a0 = 2 * pi * static_cast<float>(s) / 6,
                a1 = 2 * pi * static_cast<float>(s + 1) / 6;
          tri(out, c, c + vec3{std::cos(a1) * 0.09F, 0, std::sin(a1) * 0.05F},
              c + vec3{std::cos(a0) * 0.09F, 0, std::sin(a0) * 0.05F}, print);
        }
      }
    }
  } else if (name == "dust") {
    // Dust thrown up by hooves: pale round puffs in a loose ring, some lifted off the ground.
    const vec3 dust = b == terrain::biome::snow     ? vec3{0.96F, 0.97F, 1.0F}
                      : b == terrain::biome::desert ? vec3{0.95F, 0.86F, 0.68F}
                                                    : vec3{0.82F, 0.76F, 0.62F};
    for (int k = 0; k < 9; ++k) {
      float a = 2 * pi * static_cast<float>(k) / 9 + r.range(-0.3F, 0.3F);
      float d = r.range(0.5F, 1.5F), rad = r.range(0.45F, 0.7F);
      blob(out, {std::cos(a) * d, rad * r.range(0.8F, 1.4F), std::sin(a) * d},
           {rad, rad * 0.8F, rad}, dust, dust * 0.92F, r, 0.06F, 1);
    }
  } else if (name == "shrine" || name == "den") {
    // The den: a low rock arch over a dark hollow; the shrine adds a glowing stone on top.
    vec3 rock{0.55F, 0.5F, 0.45F}, rock2{0.38F, 0.34F, 0.3F};
    blob(out, {-0.9F, 0.45F, 0}, {0.5F, 0.6F, 0.6F}, rock, rock2, r, 0.3F, 1);
    blob(out, {0.9F, 0.45F, 0}, {0.5F, 0.6F, 0.6F}, rock, rock2, r, 0.3F, 1);
    blob(out, {0, 1.05F, 0}, {1.3F, 0.35F, 0.65F}, rock, rock2, r, 0.3F, 1);
    blob(out, {0, 0.3F, 0.2F}, {0.5F, 0.35F, 0.1F}, {0.08F, 0.06F, 0.05F}, {0.05F, 0.04F, 0.03F}, r,
         0.1F, 0);
    if (name == "shrine")
      blob(out, {0, 1.55F, 0}, {0.22F, 0.25F, 0.22F}, {1.0F, 0.9F, 0.5F}, {0.95F, 0.7F, 0.3F}, r,
           0.2F, 1);
  }
  return piece;
}

std::vector<colored_vertex> scatter_scenery(terrain::biome b, bool small, scenery_detail detail,
                                            std::vector<camera_blocker>* blockers) {
  std::vector<colored_vertex> out;
  // A few variants of each kind, reused with a turn and a scale.
  std::vector<scenery_piece> trees, tall, bushes, rocks, grass;
  for (unsigned k = 0; k < 3; ++k) {
    trees.push_back(make_scenery(b, scenery_kind::tree, 10 + k, detail));
    tall.push_back(make_scenery(b, scenery_kind::tall_tree, 20 + k, detail));
    bushes.push_back(make_scenery(b, scenery_kind::bush, 30 + k, detail));
    rocks.push_back(make_scenery(b, scenery_kind::rock, 40 + k, detail));
    grass.push_back(make_scenery(b, scenery_kind::grass, 50 + k, detail));
  }
  rng r{static_cast<uint32_t>(b) * 7919U + 17U};
  auto place = [&](const scenery_piece& p, vec3 at, float turn, float scale, bool solid = false) {
    if (solid && blockers) {
      // The piece's reach about its foot and its top, scaled: the camera stays out of both.
      float reach = 0, top = 0;
      for (const auto& v : p.tris) {
        reach = std::max(reach, std::hypot(v.pos[0], v.pos[2]));
        top = std::max(top, v.pos[1]);
      }
      blockers->push_back({at.x, at.z, reach * scale, at.y + top * scale});
    }
    float c = std::cos(turn), s = std::sin(turn);
    for (const auto& v : p.tris) {
      vec3 q{v.pos[0] * c - v.pos[2] * s, v.pos[1], v.pos[0] * s + v.pos[2] * c};
      vec3 n{v.normal[0] * c - v.normal[2] * s, v.normal[1], v.normal[0] * s + v.normal[2] * c};
      push(out, at + q * scale, n, {v.color[0], v.color[1], v.color[2]});
    }
  };
  // The levels are laid out along x -20..40, z -15..60: only low, sparse things there.
  auto on_paths = [](float x, float z) { return x > -24 && x < 42 && z > -18 && z < 62; };
  const float cell = 9.0F;
  for (float gx = -230; gx < 240; gx += cell)
    for (float gz = -210; gz < 260; gz += cell) {
      float x = gx + r.range(0, cell), z = gz + r.range(0, cell);
      float roll = r.next(), turn = r.range(0, 2 * pi), scale = r.range(0.8F, 1.25F);
      auto pick = [&](std::vector<scenery_piece>& v) -> const scenery_piece& {
        return v[static_cast<std::size_t>(r.next() * 2.99F)];
      };
      float dense = terrain::noise(x / 40.0F, z / 40.0F, 21);  // groves and clearings
      vec3 at{x, terrain::height(x, z) - 0.05F, z};
      float d = std::sqrt((x - 10) * (x - 10) + (z - 22) * (z - 22));
      if (d > 230) continue;
      if (on_paths(x, z)) {
        // A lone small tree now and then, so the plain has something to measure it by.
        if (roll < 0.03F && b != terrain::biome::snow)
          place(pick(trees), at, turn, scale * 0.75F, true);
        else if (roll < 0.06F && b == terrain::biome::snow)
          place(pick(trees), at, turn, scale * 0.7F, true);
        else if (roll < 0.1F)
          place(pick(rocks), at, turn, scale * 0.6F, true);
        else if (roll < 0.25F)
          place(pick(bushes), at, turn, scale * 0.7F);
        else if (small && roll < 0.8F)
          place(pick(grass), at, turn, scale);
        continue;
      }
      float tree_share = b == terrain::biome::desert ? 0.18F : 0.5F;
      tree_share *= 0.4F + 1.2F * dense;
      // The edges of the paths are a wood or a scatter of trees, seen on both sides of the way.
      float near = std::max(0.0F, 1.0F - (d - 30.0F) / 60.0F);
      tree_share = std::min(0.85F, tree_share * (1.0F + 0.8F * near));
      if (roll < tree_share)
        place(r.next() < 0.4F ? pick(tall) : pick(trees), at, turn, scale, true);
      else if (roll < tree_share + 0.12F)
        place(pick(bushes), at, turn, scale);
      else if (roll < tree_share + 0.2F)
        place(pick(rocks), at, turn, scale, true);
      else if (small && d < 120 && roll < tree_share + 0.5F)
        place(pick(grass), at, turn, scale);
    }
  return out;
}

}  // namespace prowl
