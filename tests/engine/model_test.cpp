// Models as the game reads them: load errors that name the file, the committed cheetah's skin
// (bind pose, a moving pose that loops, a death that holds), and which animation an animator's
// flags pick with its crossfade.
#include "engine/model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/animator.h"
#include "engine/model_player.h"

namespace prowl::testing {
namespace {

const std::filesystem::path models = std::filesystem::path(PROWL_SOURCE_CONTENT) / "models";

// Skins each vertex under both joint sets and returns the widest distance between the two results,
// so one misplaced vertex is enough to show. Both spans must come from this model's own skin. A
// model with no vertices gives 0.
float largest_gap(const model& m, std::span<const affine> a, std::span<const affine> b) {
  float worst = 0;
  for (std::size_t i = 0; i < m.vertices.size(); ++i)
    worst = std::max(worst, distance(m.skinned_position(i, a), m.skinned_position(i, b)));
  return worst;
}

TEST(Model, BadOrMissingFilesGiveOneLineNamingTheFile) {
  auto dir = std::filesystem::path(::testing::TempDir()) / "prowl-model-test";
  std::filesystem::create_directories(dir);
  std::ifstream good(models / "cheetah.glb", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(good)), {});
  // Guards the table below. If the cheetah could not be read, the cut file's contents would be
  // empty, and that row would quietly become a second missing file.
  ASSERT_GT(bytes.size(), 1000U);
  struct fault {
    const char* name;
    std::string contents;
  } faults[] = {
      {"missing.glb", ""},
      {"text.glb", "this is not a model\n"},
      {"cut.glb", bytes.substr(0, bytes.size() / 2)},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.name);
    auto file = dir / f.name;
    // Empty contents mean the file is not created, which is the missing case. The temporary stream
    // closes at the end of the statement, so load_model finds the bytes already written.
    if (!f.contents.empty()) std::ofstream(file, std::ios::binary) << f.contents;
    try {
      load_model(file);
      ADD_FAILURE() << "loaded";
    } catch (const model_error& e) {
      std::string what = e.what();
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(what.rfind(file.string() + ": ", 0), 0U) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
  // The library reports the same and does not try again.
  model_library lib(dir);
  // The library takes the name without its extension and answers null instead of throwing; the
  // reason is fetched separately. It reads the text.glb left by the loop, so the directory is
  // removed only afterwards.
  EXPECT_EQ(lib.get("text"), nullptr);
  EXPECT_NE(lib.error("text").find("text.glb"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(Model, CheetahSkinsToItsBindPoseMovesInItsGaitsLoopsAndHoldsItsDeath) {
  auto m = load_model(models / "cheetah.glb");
  ASSERT_LE(m->joints.size(), static_cast<std::size_t>(max_model_joints));
  for (const char* clip : {"idle", "walk", "run", "pounce", "hurt", "death"})
    EXPECT_NE(m->find_animation(clip), nullptr) << clip;

  std::vector<affine> bind, a, b;
  // No layers at all gives the bind pose, the reference for the gaps measured below.
  m->skin({}, bind);
  for (std::size_t i = 0; i < m->vertices.size(); i += 37) {
    const auto& v = m->vertices[i];
    EXPECT_LT(distance(m->skinned_position(i, bind), {v.pos[0], v.pos[1], v.pos[2]}), 1e-3F);
  }

  const model_animation* walk = m->find_animation("walk");
  // A layer is an animation, a time in seconds and a weight; a single layer of weight 1 is the
  // whole pose.
  model::layer at{walk, 0.3F, 1};
  m->skin({&at, 1}, a);
  EXPECT_GT(largest_gap(*m, a, bind), 0.05F) << "a walking pose is not the bind pose";
  model::layer later{walk, 0.3F + walk->length, 1};
  m->skin({&later, 1}, b);
  EXPECT_LT(largest_gap(*m, a, b), 1e-3F) << "one gait cycle later the pose repeats";
  model::layer other{walk, 0.3F + walk->length * 0.5F, 1};
  m->skin({&other, 1}, b);
  EXPECT_GT(largest_gap(*m, a, b), 0.05F) << "half a cycle later the legs have swapped";

  const model_animation* death = m->find_animation("death");
  ASSERT_FALSE(death->loop);
  // One layer stands exactly at the end and the other five seconds past it. Since the animation
  // does not loop, both must clamp to the same last pose.
  model::layer end{death, death->length, 1}, past{death, death->length + 5, 1};
  m->skin({&end, 1}, a);
  m->skin({&past, 1}, b);
  EXPECT_LT(largest_gap(*m, a, b), 1e-4F) << "death holds its last pose";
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

TEST(ModelPlayer, FlagsPickTheAnimationAndChangesCrossfade) {
  auto m = load_model(models / "bear.glb");
  animator anim;
  // Builds an animator clip whose name is also the flag that switches it on. The animation string
  // may list several candidates separated by a bar.
  auto clip = [](const char* flag, const char* animation, float length, bool loop) {
    animation_clip c;
    c.name = c.flag = flag;
    c.animation = animation;
    c.length = length;
    c.loop = loop;
    return c;
  };
  // Order is priority: when several flags are set the last matching clip wins, so death must stay
  // after fighting, and fighting after moving.
  anim.clips = {clip("Moving", "walk|run", 0.8F, true), clip("Fighting", "fight", 1.2F, true),
                clip("Dead", "death", 1.0F, false)};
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
  EXPECT_NEAR(p.layers()[0].weight + p.layers()[1].weight, 1.0F, 1e-5F);
  // Twelve more steps of 0.016 s make about 0.21 s with the first one, past the end of the fade,
  // so only the walk layer is left.
  for (int i = 0; i < 12; ++i) p.update(&anim, *m, 0.016F, walk);
  EXPECT_EQ(p.layers().size(), 1U) << "the blend is over after about 0.15 s";
  // A ground speed above the run's own still picks the run, as the nearest of the two gaits.
  p.update(&anim, *m, 0.016F, run * 1.1F);
  EXPECT_EQ(p.current(), m->find_animation("run"));

  // A later clip wins; the fight follows the animator's clock so the blow lands on time.
  anim.set_bool("Fighting", true);
  // Nothing advances the animator here, so its clock is set by hand. At 0.6 of 1.2 s the player
  // must show the fight halfway through its own length, whatever that is, without adding the
  // frame's 0.016 s.
  anim.clips[1].time = 0.6F;
  p.update(&anim, *m, 0.016F, 0);
  const model_animation* fight = m->find_animation("fight");
  ASSERT_EQ(p.current(), fight);
  EXPECT_NEAR(p.layers().back().time, 0.6F / 1.2F * fight->length, 1e-4F);
  // All three flags are now set, and the last clip in the list decides.
  anim.set_bool("Dead", true);
  p.update(&anim, *m, 0.016F, 0);
  EXPECT_EQ(p.current(), m->find_animation("death"));

  // Names the model lacks are skipped, and null comes back only when none of the candidates
  // exists.
  EXPECT_EQ(model_player::pick(*m, "nosuch|walk", 0), m->find_animation("walk"));
  EXPECT_EQ(model_player::pick(*m, "nosuch", 1), nullptr);
}

}  // namespace
}  // namespace prowl::testing
