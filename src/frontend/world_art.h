#pragma once
// The ground and scenery of an environment as plain triangle lists (no GL here): the terrain from
// the shared height function, and trees, bushes, rocks and grass tufts made of jittered
// primitives, placed by a seeded scatter that keeps the levels' paths open.
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/orbit_camera.h"
#include "engine/terrain.h"

namespace prowl {

struct colored_vertex {
  float pos[3];
  float normal[3];
  float color[3];
};

struct scenery_piece {
  std::vector<colored_vertex> tris;  // three vertices a triangle
  int triangles() const { return static_cast<int>(tris.size() / 3); }
};

// One ground mesh out to `radius` metres, with finer cells where the game is played and coarse
// ones far off; flat-shaded facets, each a little lighter or darker than its neighbours.
std::vector<colored_vertex> terrain_mesh(terrain::biome b, float radius, int cells);

// A square of the ground or scenery: its triangles go to the GPU together and are skipped
// together when the box is out of view or beyond the fog.
struct world_tile {
  int row = 0, col = 0;              // floor(z / size), floor(x / size)
  vec3 lo, hi;                       // bounds of its triangles
  std::vector<colored_vertex> tris;  // three vertices a triangle
  vec3 centre() const { return (lo + hi) * 0.5F; }
  float radius() const { return (hi - lo).length() * 0.5F; }
};

// Sorts triangles into square tiles of `size` metres by where each triangle's centre lies.
std::vector<world_tile> split_into_tiles(const std::vector<colored_vertex>& tris, float size);

// The scenery kinds of an environment, each one piece: snow pines and firs; acacias and desert
// shrubs; jungle palms and broad trees; plus bushes, rocks and grass for all.
enum class scenery_kind { tree, tall_tree, bush, rock, grass };
// Each piece comes in three versions with the same size, place and outline: the fine one near
// the camera, a coarse one (rounder parts with fewer faces) further off, and a far one (the
// fewest faces that keep the shape; no grass) deep in the fog.
enum class scenery_detail { fine, coarse, far };
constexpr scenery_detail scenery_details[] = {scenery_detail::fine, scenery_detail::coarse,
                                              scenery_detail::far};
// The version drawn for scenery whose nearest point is `distance` metres from the eye.
scenery_detail scenery_detail_at(float distance);
scenery_piece make_scenery(terrain::biome b, scenery_kind kind, unsigned seed,
                           scenery_detail detail = scenery_detail::fine);

// The pick-ups and goals, by name ("herb", "plant", "coin", "power", "carcass", "checkpoint",
// "shrine", "den"), each a small static piece about a metre across standing on y 0; empty for a
// name there is no piece for.
// The dressing pieces ("bush", "tree", "rock") take the environment's kind.
scenery_piece make_prop(std::string_view name, terrain::biome b = terrain::biome::forest);

// Every scenery piece of an environment, placed and merged into one list; small pieces (grass)
// are left out when `small` is false (low quality).
// Every detail places the same pieces in the same spots, in that version.
// With `blockers`, every tree and rock placed is also listed there, as the camera must avoid it.
std::vector<colored_vertex> scatter_scenery(terrain::biome b, bool small,
                                            scenery_detail detail = scenery_detail::fine,
                                            std::vector<camera_blocker>* blockers = nullptr);

}  // namespace prowl
