// Models as the game reads them: load errors that name the file, the committed cheetah's skin
// (bind pose, a moving pose that loops, a death that holds), and which animation an animator's
// flags pick with its crossfade.
#include "engine/model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "engine/animator.h"
#include "engine/model_player.h"
#include "services/scratch_dir.h"
#include "support/glb_file.h"

namespace prowl::testing {
namespace {

// The path comes from a macro set at compile time, so every test below reads the content directory
// the build was given.
const std::filesystem::path models = std::filesystem::path(PROWL_SOURCE_CONTENT) / "models";

// Skins each vertex with both sets of joint transforms and keeps the largest distance, not the
// average, so a single stray vertex is enough to show. A model with no vertices gives 0.
float largest_gap(const model& m, std::span<const affine> a, std::span<const affine> b) {
  float worst = 0;
  for (std::size_t i = 0; i < m.vertices.size(); ++i)
    worst = std::max(worst, distance(m.skinned_position(i, a), m.skinned_position(i, b)));
  return worst;
}

// Runs the same damage through both ways of loading: load_model, which throws, and model_library,
// which returns null and keeps the message for error().
TEST(Model, BadOrMissingFilesGiveOneLineNamingTheFile) {
  auto dir = std::filesystem::path(::testing::TempDir()) / "prowl-model-test";
  std::filesystem::create_directories(dir);
  std::ifstream good(models / "cheetah.glb", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(good)), {});
  // A stream that failed to open reads as an empty string. Half of that is empty too, and the cut
  // row would turn into a second row with no file, so the size is settled before the rows are
  // built.
  ASSERT_GT(bytes.size(), 1000U);
  struct fault {
    const char* name;
    // Empty means the file is not written at all, which is how the first row gets a path with
    // nothing there.
    std::string contents;
  } faults[] = {
      {"missing.glb", ""},
      {"text.glb", "this is not a model\n"},
      {"cut.glb", bytes.substr(0, bytes.size() / 2)},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.name);
    auto file = dir / f.name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load_model opens it.
    if (!f.contents.empty()) std::ofstream(file, std::ios::binary) << f.contents;
    try {
      load_model(file);
      // Records the failure without leaving the test, so the remaining rows still run. An
      // exception of another type is not caught below and fails the test by itself.
      ADD_FAILURE() << "loaded";
    } catch (const model_error& e) {
      std::string what = e.what();
      // Searching backwards from position 0 can match only at the very start, so this asks whether
      // the message begins with the path.
      EXPECT_EQ(what.rfind(file.string() + ": ", 0), 0U) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
  // The library reports the same and does not try again.
  model_library lib(dir);
  // Names are given without the extension. text.glb is still in the directory from the rows above,
  // so this is a refusal of bad contents, not of an absent file.
  EXPECT_EQ(lib.get("text"), nullptr);
  EXPECT_NE(lib.error("text").find("text.glb"), std::string::npos);
  // A file that was not there yet (the page fetches models after the menu) loads once it is;
  std::filesystem::remove(dir / "late.glb");
  // a damaged one stays refused even when its file changes.
  EXPECT_EQ(lib.get("late"), nullptr);
  EXPECT_NE(lib.error("late").find("late.glb"), std::string::npos);
  std::filesystem::copy_file(models / "cheetah.glb", dir / "late.glb");
  std::filesystem::copy_file(models / "cheetah.glb", dir / "text.glb",
                             std::filesystem::copy_options::overwrite_existing);
  const model* late = lib.get("late");
  ASSERT_NE(late, nullptr);
  EXPECT_TRUE(lib.error("late").empty());
  // The same address, not just an equal model: asking again hands back the object already loaded.
  EXPECT_EQ(lib.get("late"), late);
  // text.glb is by now a byte for byte copy of a good model, so null can come only from the
  // remembered refusal.
  EXPECT_EQ(lib.get("text"), nullptr);
  std::filesystem::remove_all(dir);
}

// Turns the outcome into a string so it can be searched. A model that loads gives "(loaded)",
// which matches none of the expected messages and explains itself in the failure output.
std::string load_error_of(const std::filesystem::path& file) {
  try {
    load_model(file);
  } catch (const model_error& e) {
    return e.what();
  }
  return "(loaded)";
}

// The committed cheetah damaged one way at a time, and parts of glTF the game does not draw: each
// a line naming the file and why, never a read out of bounds or an escaped exception.
TEST(Model, DamagedAndUnsupportedModelsAreRefusedByName) {
  scratch_dir dir;
  const glb_file cheetah = glb_file::read(models / "cheetah.glb");
  // A const reference into cheetah. The edits below work on copies, so indices looked up here stay
  // right for every row.
  const auto& d = cheetah.doc;
  // Finds the first node that draws a mesh. The -1 for none is caught by the assertion that
  // follows, before any row uses it as an index.
  const int mesh_node = [&] {
    for (std::size_t i = 0; i < d["nodes"].size(); ++i)
      if (d["nodes"][i].contains("mesh")) return static_cast<int>(i);
    return -1;
  }();
  ASSERT_GE(mesh_node, 0);
  const int position = d["meshes"][0]["primitives"][0]["attributes"]["POSITION"];
  using edit = std::function<void(nlohmann::json&)>;
  // One edit to the JSON part, with the binary data left as it was, and a piece of the message
  // that must result.
  struct row {
    const char* name;
    edit change;
    const char* why;
  };
  const std::vector<row> rows = {
      {"mesh index", [&](auto& j) { j["nodes"][mesh_node]["mesh"] = 99; },
       "names a mesh that is not there"},
      {"skin index", [&](auto& j) { j["nodes"][mesh_node]["skin"] = 99; },
       "names a skin that is not there"},
      {"joint index", [](auto& j) { j["skins"][0]["joints"][3] = 100000; },
       "a joint of the skin is no node"},
      {"child index", [](auto& j) { j["nodes"][0]["children"] = {100000}; },
       "has a child that is no node"},
      {"child loop", [](auto& j) { j["nodes"][0]["children"] = {0}; }, "more than one parent"},
      {"colour accessor",
       [](auto& j) { j["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = 100000; },
       "no such accessor"},
      {"buffer index", [](auto& j) { j["bufferViews"][0]["buffer"] = 7; }, "names no buffer"},
      // Half the size type's range: count times an element's size wraps (a 32-bit build too).
      {"huge count",
       [&](auto& j) {
         // With 64 bits the count is 2^63. Times 12 bytes for a three-float position that is 6 *
         // 2^64, which wraps to exactly 0, so a plain multiplication would find that the data
         // fits.
         j["accessors"][position]["count"] =
             static_cast<std::uint64_t>(std::numeric_limits<std::size_t>::max() / 2 + 1);
       },
       "data runs past the end of its buffer"},
      {"offset past the view", [&](auto& j) { j["accessors"][position]["byteOffset"] = 1u << 30; },
       "data runs past the end of its buffer"},
      {"draco", [](auto& j) { j["extensionsRequired"] = {"KHR_draco_mesh_compression"}; },
       "Draco-compressed meshes are not supported"},
      {"meshopt", [](auto& j) { j["extensionsUsed"] = {"EXT_meshopt_compression"}; },
       "meshopt-compressed meshes are not supported"},
      {"texture",
       [](auto& j) {
         // The braces decide the JSON kind: a list of key and value pairs becomes an object, and
         // the extra outer pair makes this an array holding one image.
         j["images"] = {{{"uri", "coat.png"}}};
       },
       "textures are not supported"},
      {"external buffer", [](auto& j) { j["buffers"][0]["uri"] = "../../etc/passwd"; },
       "buffers outside the file are not supported"},
      {"sparse",
       [&](auto& j) {
         j["accessors"][position]["sparse"] = {{"count", 1}};
       },
       "sparse accessors are not supported"},
      {"morph targets",
       [&](auto& j) {
         j["meshes"][0]["primitives"][0]["targets"] = {{{"POSITION", position}}};
       },
       "morph targets are not supported"},
      {"two skins",
       [&](auto& j) {
         j["skins"].push_back(j["skins"][0]);
         // Taken as a copy, because adding to the nodes array may move its elements. The copied
         // node and skin are valid in themselves, so the second skin is the only thing left to
         // refuse.
         nlohmann::json other = j["nodes"][mesh_node];
         other["skin"] = 1;
         j["nodes"].push_back(other);
       },
       "meshes on more than one skin are not supported"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // A fresh copy for each row keeps one row's damage out of the next, while all of them
    // overwrite the same file.
    glb_file g = cheetah;
    r.change(g.doc);
    const auto file = dir / "damaged.glb";
    g.write(file);
    const std::string e = load_error_of(file);
    EXPECT_EQ(e.rfind(file.string() + ": ", 0), 0U) << e;
    // The reason is compared as well as the path, since a model refused for some other fault would
    // still begin with the file's name.
    EXPECT_NE(e.find(r.why), std::string::npos) << e;
    EXPECT_EQ(e.find('\n'), std::string::npos) << e;
  }
  // Written by hand: nesting no library writes, and a position at infinity.
  const auto file = dir / "damaged.glb";
  std::string deep = d.dump();
  // The text ends with the closing brace of the root object, so inserting one character before the
  // end adds a last member to it. glTF leaves "extras" to applications, so the depth is all that
  // is wrong.
  deep.insert(deep.size() - 1,
              ",\"extras\":" + std::string(100000, '[') + std::string(100000, ']'));
  cheetah.write(file, deep);
  EXPECT_NE(load_error_of(file).find("nested deeper than"), std::string::npos)
      << load_error_of(file);
  glb_file far = cheetah;
  const auto& acc = d["accessors"][position];
  // Byte position of the first vertex: the view's offset plus the accessor's, each 0 when left
  // out, as glTF allows.
  const std::size_t at = d["bufferViews"][acc["bufferView"].get<int>()].value("byteOffset", 0U) +
                         acc.value("byteOffset", 0U);
  const float inf = std::numeric_limits<float>::infinity();
  // Four bytes on is the y of that vertex. Only the binary data changes; the JSON is still the
  // undamaged one.
  std::memcpy(&far.bin[at + 4], &inf, 4);
  far.write(file);
  EXPECT_NE(load_error_of(file).find("POSITION: a value that is not finite"), std::string::npos)
      << load_error_of(file);
  // A file far larger than any model is refused by its size, before it is read.
  { std::ofstream(file, std::ios::binary | std::ios::trunc); }
  // Growing the empty file fills it with zeros, which are no model either, so a message about size
  // shows that the size is judged before the contents.
  std::filesystem::resize_file(file, 20u << 20);
  EXPECT_NE(load_error_of(file).find("is larger than 16 MB"), std::string::npos)
      << load_error_of(file);
}

// A prop from elsewhere: each mesh drawn where its node puts it (parents' transforms too), and
// its vertex colours left alone, not read as coat masks.
TEST(Model, EveryMeshIsDrawnWhereItsNodePutsIt) {
  scratch_dir dir;
  glb_file g;
  const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const float white[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // 36 bytes of positions followed by 48 of colours, 84 in all; the second buffer view below
  // starts at byte 36.
  g.bin.resize(sizeof tri + sizeof white);
  std::memcpy(g.bin.data(), tri, sizeof tri);
  std::memcpy(g.bin.data() + sizeof tri, white, sizeof white);
  // Nodes 0 and 2 draw the same mesh. Node 0 is moved 10 along x; node 2 is moved 1 along z under
  // node 1, which scales by 100. Only 0 and 1 are scene roots, so node 2 is reached through its
  // parent.
  g.doc = {{"asset", {{"version", "2.0"}}},
           {"buffers", {{{"byteLength", g.bin.size()}}}},
           {"bufferViews",
            {{{"buffer", 0}, {"byteLength", sizeof tri}},
             {{"buffer", 0}, {"byteOffset", sizeof tri}, {"byteLength", sizeof white}}}},
           {"accessors",
            {{{"bufferView", 0},
              {"componentType", 5126},
              {"count", 3},
              {"type", "VEC3"},
              {"min", {0, 0, 0}},
              {"max", {1, 1, 0}}},
             {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC4"}}}},
           {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"COLOR_0", 1}}}}}}}}},
           {"nodes",
            {{{"mesh", 0}, {"translation", {10, 0, 0}}},
             {{"scale", {100, 100, 100}}, {"children", {2}}},
             {{"mesh", 0}, {"translation", {0, 0, 1}}}}},
           {"scenes", {{{"nodes", {0, 1}}}}},
           {"scene", 0}};
  g.write(dir / "prop.glb");
  auto m = load_model(dir / "prop.glb");
  // One triangle in the file, drawn by two nodes: vertices 0 to 2 belong to node 0 and 3 to 5 to
  // node 2.
  ASSERT_EQ(m->triangles(), 2);
  ASSERT_EQ(m->vertices.size(), 6U);
  auto at = [&](std::size_t i) {
    return vec3{m->vertices[i].pos[0], m->vertices[i].pos[1], m->vertices[i].pos[2]};
  };
  // The game's x is glTF's mirrored.
  EXPECT_LT(distance(at(1), {-11, 0, 0}), 1e-4F);
  // Corner (1, 0, 0) moves to (1, 0, 1), is scaled to (100, 0, 100), and then x is mirrored. If
  // the parent's scale left the child's translation alone, z would be 1. The tolerance is wider
  // than above because the coordinates are larger.
  EXPECT_LT(distance(at(4), {-100, 0, 100}), 1e-3F);
  EXPECT_LT(distance(at(5), {0, 100, 100}), 1e-3F);
  for (const auto& v : m->vertices)
    for (float mask : v.mask) EXPECT_EQ(mask, 0) << "vertex colours are no coat masks";
  // The committed models say theirs are masks.
  auto cheetah = load_model(models / "cheetah.glb");
  float any = 0;
  for (const auto& v : cheetah->vertices) any += v.mask[0] + v.mask[1] + v.mask[2];
  // The counterpart of the zeros above: a loader that dropped every mask would pass the first
  // check and fail here.
  EXPECT_GT(any, 0);
}

TEST(Model, CheetahSkinsToItsBindPoseMovesInItsGaitsLoopsAndHoldsItsDeath) {
  auto m = load_model(models / "cheetah.glb");
  ASSERT_LE(m->joints.size(), static_cast<std::size_t>(max_model_joints));
  for (const char* clip : {"idle", "walk", "run", "pounce", "hurt", "death"})
    EXPECT_NE(m->find_animation(clip), nullptr) << clip;

  std::vector<affine> bind, a, b;
  // No layers means the bind pose, in which skinning must give back the stored vertices. Every
  // 37th is enough to sample the whole mesh.
  m->skin({}, bind);
  for (std::size_t i = 0; i < m->vertices.size(); i += 37) {
    const auto& v = m->vertices[i];
    EXPECT_LT(distance(m->skinned_position(i, bind), {v.pos[0], v.pos[1], v.pos[2]}), 1e-3F);
  }

  const model_animation* walk = m->find_animation("walk");
  // An animation, a time in it and a weight; a single layer of weight 1 is that pose unblended.
  model::layer at{walk, 0.3F, 1};
  m->skin({&at, 1}, a);
  EXPECT_GT(largest_gap(*m, a, bind), 0.05F) << "a walking pose is not the bind pose";
  model::layer later{walk, 0.3F + walk->length, 1};
  m->skin({&later, 1}, b);
  EXPECT_LT(largest_gap(*m, a, b), 1e-3F) << "one gait cycle later the pose repeats";
  // Only b is overwritten; a still holds the pose at 0.3 s that this one is compared with.
  model::layer other{walk, 0.3F + walk->length * 0.5F, 1};
  m->skin({&other, 1}, b);
  EXPECT_GT(largest_gap(*m, a, b), 0.05F) << "half a cycle later the legs have swapped";

  const model_animation* death = m->find_animation("death");
  // The next lines rely on this: a looping animation would wrap at its length instead of holding.
  ASSERT_FALSE(death->loop);
  model::layer end{death, death->length, 1}, past{death, death->length + 5, 1};
  m->skin({&end, 1}, a);
  m->skin({&past, 1}, b);
  EXPECT_LT(largest_gap(*m, a, b), 1e-4F) << "death holds its last pose";
  // Without this, an animation that moved nothing would also pass as holding its last pose.
  EXPECT_GT(largest_gap(*m, a, bind), 0.2F);
  // The lying cheetah sits lower than the standing one.
  float top = -1;
  for (std::size_t i = 0; i < m->vertices.size(); ++i)
    top = std::max(top, m->skinned_position(i, a).y);
  EXPECT_LT(top, m->bounds_max.y * 0.75F);

  // Every gait says how fast it covers ground, and a run is faster than a walk.
  EXPECT_GT(m->find_animation("run")->speed, walk->speed * 1.5F);
  EXPECT_NE(m->coats.find("CheetahKing"), m->coats.end());
}

// Drives one player through a sequence of flags. The flags are never cleared, so each step also
// checks that the new clip beats those still on.
TEST(ModelPlayer, FlagsPickTheAnimationAndChangesCrossfade) {
  auto m = load_model(models / "bear.glb");
  animator anim;
  // Name and flag are the same here. The animation may list several names divided by a bar, from
  // which the player picks.
  auto clip = [](const char* flag, const char* animation, float length, bool loop) {
    animation_clip c;
    c.name = c.flag = flag;
    c.animation = animation;
    c.length = length;
    c.loop = loop;
    return c;
  };
  anim.clips = {clip("Moving", "walk|run", 0.8F, true), clip("Fighting", "fight", 1.2F, true),
                clip("Dead", "death", 1.0F, false)};
  // The blow falls at 0.7 s of the clip's 1.2 s, which is why the drawn fight has to keep to the
  // clip's own time.
  anim.clips[1].events.push_back({0.7F, "Damage", {}});
  model_player p;
  p.update(&anim, *m, 0.016F, 0);
  EXPECT_EQ(p.current(), m->find_animation("idle"));

  // The gait nearer the ground speed.
  float walk = m->find_animation("walk")->speed, run = m->find_animation("run")->speed;
  anim.set_bool("Moving", true);
  p.update(&anim, *m, 0.016F, walk);
  EXPECT_EQ(p.current(), m->find_animation("walk"));
  ASSERT_EQ(p.layers().size(), 2U) << "fading out of idle";
  // The weights of a crossfade add up to 1, so the pose stays between the two animations.
  EXPECT_NEAR(p.layers()[0].weight + p.layers()[1].weight, 1.0F, 1e-5F);
  // Twelve steps of 0.016 s are 0.192 s, comfortably past the blend.
  for (int i = 0; i < 12; ++i) p.update(&anim, *m, 0.016F, walk);
  EXPECT_EQ(p.layers().size(), 1U) << "the blend is over after about 0.15 s";
  // Faster than the run itself, so the nearest gait is still the run.
  p.update(&anim, *m, 0.016F, run * 1.1F);
  EXPECT_EQ(p.current(), m->find_animation("run"));

  // A later clip wins; the fight follows the animator's clock so the blow lands on time.
  anim.set_bool("Fighting", true);
  anim.clips[1].time = 0.6F;
  p.update(&anim, *m, 0.016F, 0);
  const model_animation* fight = m->find_animation("fight");
  ASSERT_EQ(p.current(), fight);
  // The clip is 0.6 / 1.2 = half way through, so the model's animation must be at half its own
  // length, whatever that is. The newest layer is the last one.
  EXPECT_NEAR(p.layers().back().time, 0.6F / 1.2F * fight->length, 1e-4F);
  anim.set_bool("Dead", true);
  p.update(&anim, *m, 0.016F, 0);
  EXPECT_EQ(p.current(), m->find_animation("death"));

  // Names the model does not have are passed over, and when none is left the answer is null.
  EXPECT_EQ(model_player::pick(*m, "nosuch|walk", 0), m->find_animation("walk"));
  EXPECT_EQ(model_player::pick(*m, "nosuch", 1), nullptr);
}

}  // namespace
}  // namespace prowl::testing
