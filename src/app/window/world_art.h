#pragma once
// The ground and scenery of an environment as plain triangle lists (no GL here): the terrain from
// the shared height function, and trees, bushes, rocks and grass tufts made of jittered
// primitives, placed by a seeded scatter that keeps the levels' paths open.
#include <string_view>
#include <vector>

#include "engine/math.h"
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

// One ground mesh out to `radius` metres, with finer cells where the game is played.
std::vector<colored_vertex> terrain_mesh(terrain::biome b, float radius, int cells);

// The scenery kinds of an environment, each one piece: snow pines and firs; acacias and desert
// shrubs; jungle palms and broad trees; plus bushes, rocks and grass for all.
enum class scenery_kind { tree, tall_tree, bush, rock, grass };
scenery_piece make_scenery(terrain::biome b, scenery_kind kind, unsigned seed);

// The pick-ups and goals, by name ("herb", "plant", "coin", "power", "carcass", "checkpoint",
// "shrine", "den"), each a small static piece about a metre across standing on y 0; empty for a
// name there is no piece for.
scenery_piece make_prop(std::string_view name);

// Every scenery piece of an environment, placed and merged into one list; small pieces (grass)
// are left out when `small` is false (low quality).
std::vector<colored_vertex> scatter_scenery(terrain::biome b, bool small);

}  // namespace prowl
