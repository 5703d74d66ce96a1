// The ground and scenery: flat where the levels are played (so what stands at height 0 stands
// on the drawn ground), hills beyond without cliffs, and scenery within its triangle budget.
#include "frontend/world_art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/terrain.h"

namespace prowl::testing {
namespace {

TEST(WorldArt, GroundIsFlatUnderEveryLevelObjectAndRisesGentlyBeyond) {
  // Every object of the gameplay scene, at its world position.
  std::ifstream in(std::filesystem::path(PROWL_SOURCE_CONTENT) / "scenes" / "gameplay.json");
  auto doc = nlohmann::json::parse(in);
  int checked = 0;
  std::function<void(const nlohmann::json&, vec3)> walk = [&](const nlohmann::json& o, vec3 at) {
    if (o.contains("components"))
      for (const auto& c : o["components"])
        if (c.value("type", "") == "RectTransform") return;  // the interface, not the world
    if (o.contains("position")) at += vec3{o["position"][0], o["position"][1], o["position"][2]};
    EXPECT_TRUE(terrain::play_area.contains(at.x, at.z)) << o.value("name", "?");
    EXPECT_EQ(terrain::height(at.x, at.z), 0.0F) << o.value("name", "?");
    ++checked;
    if (o.contains("children"))
      for (const auto& c : o["children"]) walk(c, at);
  };
  for (const auto& o : doc["objects"]) walk(o, {});
  EXPECT_GT(checked, 100);

  float highest = 0;
  for (float x = -300; x <= 300; x += 2.5F)
    for (float z = -300; z <= 300; z += 2.5F) {
      float h = terrain::height(x, z);
      highest = std::max(highest, h);
      // No step steeper than 45 degrees between neighbours.
      EXPECT_LE(std::abs(terrain::height(x + 1, z) - h), 1.0F) << x << " " << z;
    }
  EXPECT_GT(highest, 5.0F) << "hills rise beyond the play area";
}

TEST(WorldArt, EveryScenerySpeciesKeepsItsBudgetInEveryEnvironment) {
  for (auto b : {terrain::biome::desert, terrain::biome::forest, terrain::biome::snow})
    for (auto k : {scenery_kind::tree, scenery_kind::tall_tree, scenery_kind::bush,
                   scenery_kind::rock, scenery_kind::grass}) {
      scenery_piece p = make_scenery(b, k, 7);
      EXPECT_GT(p.triangles(), 0);
      EXPECT_LE(p.triangles(), 800) << static_cast<int>(b) << " " << static_cast<int>(k);
    }
  for (const char* prop :
       {"herb", "plant", "coin", "power", "carcass", "checkpoint", "shrine", "den", "bush", "tree",
        "rock", "reeds", "trail", "cliff", "meadow", "tracks", "dust"}) {
    scenery_piece p = make_prop(prop);
    EXPECT_GT(p.triangles(), 0) << prop;
    EXPECT_LE(p.triangles(), 800) << prop;
  }
  EXPECT_EQ(make_prop("nosuch").triangles(), 0);
  // Dressing takes its environment's kind: a pine in the snow, not the jungle's broad tree.
  EXPECT_EQ(make_prop("tree", terrain::biome::snow).triangles(),
            make_scenery(terrain::biome::snow, scenery_kind::tree, 3).triangles());
  EXPECT_NE(make_prop("tree", terrain::biome::snow).triangles(),
            make_prop("tree", terrain::biome::forest).triangles());
  // Scenery stands on the ground wherever it is placed.
  auto all = scatter_scenery(terrain::biome::forest, true);
  ASSERT_FALSE(all.empty());
  for (std::size_t i = 0; i < all.size(); i += 997) {
    const auto& v = all[i];
    EXPECT_GT(v.pos[1], terrain::height(v.pos[0], v.pos[2]) - 1.0F);
  }
}

TEST(WorldArt, LevelDressingIsDrawnAsPiecesThatExist) {
  // A plain box, ball or disc standing in a level reads as a placeholder, and a piece name the
  // renderer does not know draws nothing at all.
  std::ifstream in(std::filesystem::path(PROWL_SOURCE_CONTENT) / "scenes" / "gameplay.json");
  auto doc = nlohmann::json::parse(in);
  int props = 0;
  std::function<void(const nlohmann::json&, const std::string&, bool)> walk =
      [&](const nlohmann::json& o, const std::string& path, bool shown) {
        const std::string here = path + "/" + o.value("name", "?");
        shown = shown && o.value("active", true);
        if (o.contains("components"))
          for (const auto& c : o["components"]) {
            if (c.value("type", "") != "Visual" || c.contains("model")) continue;
            const std::string shape = c.value("shape", "");
            if (shape.starts_with("prop_")) {
              ++props;
              for (auto b : {terrain::biome::desert, terrain::biome::forest, terrain::biome::snow})
                EXPECT_GT(make_prop(shape.substr(5), b).triangles(), 0) << here << " " << shape;
            } else if (shown && shape != "water" && shape != "pool") {
              ADD_FAILURE() << here << " is a plain " << shape;
            }
          }
        if (o.contains("children"))
          for (const auto& ch : o["children"]) walk(ch, here, shown);
      };
  // Only the level being played is active: what counts is what shows inside it.
  for (const auto& o : doc["objects"])
    if (o.value("name", "") == "Levels")
      for (const auto& level : o["children"])
        for (const auto& ch : level["children"]) walk(ch, "/" + level.value("name", "?"), true);
  EXPECT_GT(props, 40);
}

TEST(WorldArt, TilesHoldEveryTriangleOnceInsideTheirSquareAndBounds) {
  std::vector<colored_vertex> all = terrain_mesh(terrain::biome::snow, 420.0F, 40);
  std::vector<colored_vertex> trees = scatter_scenery(terrain::biome::snow, false);
  all.insert(all.end(), trees.begin(), trees.end());
  const float size = 30.0F;
  std::vector<world_tile> tiles = split_into_tiles(all, size);
  ASSERT_GT(tiles.size(), 20U);
  std::size_t vertices = 0;
  double sum_in = 0, sum_out = 0;  // every vertex once: the coordinates add up alike
  for (const auto& v : all) sum_in += v.pos[0] + 3.0 * v.pos[1] + 7.0 * v.pos[2];
  for (const world_tile& t : tiles) {
    ASSERT_EQ(t.tris.size() % 3, 0U);
    vertices += t.tris.size();
    // One square holds every triangle's centre, and the bounds hold every corner.
    float cx0 = 0, cz0 = 0;
    for (std::size_t i = 0; i < t.tris.size(); i += 3) {
      float cx = (t.tris[i].pos[0] + t.tris[i + 1].pos[0] + t.tris[i + 2].pos[0]) / 3;
      float cz = (t.tris[i].pos[2] + t.tris[i + 1].pos[2] + t.tris[i + 2].pos[2]) / 3;
      if (i == 0) {
        cx0 = std::floor(cx / size);
        cz0 = std::floor(cz / size);
      }
      ASSERT_EQ(std::floor(cx / size), cx0);
      ASSERT_EQ(std::floor(cz / size), cz0);
    }
    for (const auto& v : t.tris) {
      sum_out += v.pos[0] + 3.0 * v.pos[1] + 7.0 * v.pos[2];
      for (int a = 0; a < 3; ++a) {
        float lo = a == 0 ? t.lo.x : a == 1 ? t.lo.y : t.lo.z;
        float hi = a == 0 ? t.hi.x : a == 1 ? t.hi.y : t.hi.z;
        ASSERT_GE(v.pos[a], lo);
        ASSERT_LE(v.pos[a], hi);
      }
    }
  }
  EXPECT_EQ(vertices, all.size());
  EXPECT_NEAR(sum_out, sum_in, std::abs(sum_in) * 1e-9 + 1e-3);
}

// The renderer culls faces turned away from the camera: every triangle must be wound
// counter-clockwise about the normal it is lit by, or it vanishes when seen from the front.
TEST(WorldArt, EveryFaceIsWoundAboutItsOwnNormal) {
  // What: the piece's name, its environment, its kind (-1 for none) and detail.
  auto wound_out = [](const std::vector<colored_vertex>& tris, const char* what, int env, int kind,
                      int detail) {
    ASSERT_FALSE(tris.empty());
    int wrong = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      auto at = [&](std::size_t k) { return vec3{tris[k].pos[0], tris[k].pos[1], tris[k].pos[2]}; };
      vec3 e1 = at(i + 1) - at(i), e2 = at(i + 2) - at(i);
      vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
      vec3 lit{tris[i].normal[0], tris[i].normal[1], tris[i].normal[2]};
      if (n.length() > 1e-7F && dot(n, lit) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << what << " in environment " << env << ", kind " << kind << ", detail "
                        << detail << ": of " << tris.size() / 3;
  };
  for (auto b : {terrain::biome::desert, terrain::biome::forest, terrain::biome::snow}) {
    int env = static_cast<int>(b);
    wound_out(terrain_mesh(b, 420.0F, 40), "ground", env, -1, 0);
    for (scenery_detail d : scenery_details)
      for (auto k : {scenery_kind::tree, scenery_kind::tall_tree, scenery_kind::bush,
                     scenery_kind::rock, scenery_kind::grass})
        if (d != scenery_detail::far || k != scenery_kind::grass)
          wound_out(make_scenery(b, k, 7, d).tris, "scenery", env, static_cast<int>(k),
                    static_cast<int>(d));
    for (const char* prop :
         {"herb", "plant", "coin", "power", "carcass", "checkpoint", "shrine", "den", "bush",
          "tree", "rock", "reeds", "trail", "cliff", "meadow", "tracks", "dust"})
      wound_out(make_prop(prop, b).tris, prop, env, -1, 0);
  }
}

// Further off, a piece keeps its size and place and loses faces; the version is chosen by the
// distance to the nearest point of the scenery.
TEST(WorldArt, CoarserVersionsKeepTheShapeWithFewerFaces) {
  const std::pair<float, scenery_detail> by_distance[] = {
      {0.0F, scenery_detail::fine},    {69.9F, scenery_detail::fine},
      {70.0F, scenery_detail::coarse}, {139.9F, scenery_detail::coarse},
      {140.0F, scenery_detail::far},   {5000.0F, scenery_detail::far}};
  for (auto [d, want] : by_distance) EXPECT_EQ(scenery_detail_at(d), want) << d;

  auto bounds = [](const scenery_piece& p) {
    vec3 lo{1e9F, 1e9F, 1e9F}, hi{-1e9F, -1e9F, -1e9F};
    for (const auto& v : p.tris) {
      lo = {std::min(lo.x, v.pos[0]), std::min(lo.y, v.pos[1]), std::min(lo.z, v.pos[2])};
      hi = {std::max(hi.x, v.pos[0]), std::max(hi.y, v.pos[1]), std::max(hi.z, v.pos[2])};
    }
    return std::pair{lo, hi};
  };
  for (auto b : {terrain::biome::desert, terrain::biome::forest, terrain::biome::snow})
    for (auto k : {scenery_kind::tree, scenery_kind::tall_tree, scenery_kind::bush,
                   scenery_kind::rock, scenery_kind::grass})
      for (unsigned seed : {1U, 2U}) {
        scenery_piece fine = make_scenery(b, k, seed, scenery_detail::fine);
        scenery_piece coarse = make_scenery(b, k, seed, scenery_detail::coarse);
        scenery_piece far = make_scenery(b, k, seed, scenery_detail::far);
        SCOPED_TRACE(::testing::Message() << "environment " << static_cast<int>(b) << ", kind "
                                          << static_cast<int>(k) << ", seed " << seed);
        EXPECT_LE(coarse.triangles(), fine.triangles());
        if (k == scenery_kind::grass) {
          EXPECT_EQ(far.triangles(), 0);
          continue;
        }
        EXPECT_LT(far.triangles(), coarse.triangles());
        // Height and spread within a fifth of the fine piece's (the far trees stand as tall).
        auto [flo, fhi] = bounds(fine);
        vec3 fext = fhi - flo;
        for (const scenery_piece* p : {&coarse, &far}) {
          auto [lo, hi] = bounds(*p);
          vec3 ext = hi - lo;
          EXPECT_NEAR(ext.y, fext.y, 0.2F * fext.y);
          EXPECT_NEAR(ext.x + ext.z, fext.x + fext.z, 0.2F * (fext.x + fext.z));
          EXPECT_NEAR(hi.y, fhi.y, 0.2F * fext.y);
        }
      }
}

}  // namespace
}  // namespace prowl::testing
