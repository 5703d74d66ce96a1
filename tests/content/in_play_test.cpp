// Levels of the shipped content in play: what the minimap marks, where the animals' health bars
// sit, and where the cheetah can go.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/minimap.h"
#include "engine/model.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/terrain.h"
#include "host/runtime.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "services/scratch_dir.h"
#include "world/enemy_script.h"

namespace prowl::testing {
namespace {

class InPlay : public ::testing::Test {
 protected:
  // Level n from its start, past its story and objective, playing.
  void open(int level) {
    rt.reset();
    runtime_options ro;
    ro.profile = dir / ("profile" + std::to_string(level) + ".db");
    ro.content = PROWL_SOURCE_CONTENT;
    rt = std::make_unique<runtime>(ro);
    profile p(rt->store());
    p.set(keys::Tutorial, 1);
    p.set(keys::CurrentLevel, level);
    p.set(keys::totalLevels, level);
    rt->eng().open_scene(1);
    step(1);
    click("/Canvas/GameplayUI/BlackScreen/SkipStory");
    click("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
    step(5);  // past the opening black screen of the later levels
    player = find("/CheetahRig/Player");
    ASSERT_NE(player, nullptr);
  }
  scene_object* find(const std::string& path) { return rt->eng().active_scene().find(path); }
  void click(const std::string& path) {
    if (scene_object* o = find(path); o && o->active_in_hierarchy()) rt->eng().click(*o);
  }
  void step(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 30) rt->step(1.0 / 30);
  }
  scene_object& level(int n) { return *find("/Levels/Level" + std::to_string(n)); }

  scratch_dir dir;
  std::unique_ptr<runtime> rt;
  scene_object* player = nullptr;
};

// The levels whose goals are groups standing at the level's origin, and level 8's coins: every
// marker shown sits on something away from the cheetah's start.
TEST_F(InPlay, EveryMarkerShownSitsOnWhatItMarks) {
  for (int n : {2, 3, 7, 8, 14, 20}) {
    SCOPED_TRACE("level " + std::to_string(n));
    open(n);
    const vec3 start = player->position();
    int shown = 0, coins = 0;
    for (component* c : rt->eng().active_scene().components()) {
      auto* m = dynamic_cast<minimap_marker*>(c);
      if (!m || !m->visible() || m->object().compare_tag("Player")) continue;
      vec3 at;
      ASSERT_TRUE(m->position(player->position(), at)) << m->object().path() << " marks nothing";
      EXPECT_GT(distance(at, start), 3.0F) << m->object().path() << " shows at the start";
      ++shown;
      if (m->object().compare_tag("Coin")) ++coins;
    }
    EXPECT_GT(shown, 0);
    if (n == 8) {
      EXPECT_GE(coins, 10) << "each coin the level counts has a marker";
    }
  }
}

TEST_F(InPlay, AGroupMarkerFollowsTheNearestLivingAnimalAndGoesWithTheLast) {
  open(2);
  auto& marker = *level(2).child(1)->get_component<minimap_marker>();
  ASSERT_TRUE(marker.visible());
  scene_object* near = level(2).child(1)->child(0)->child(0);
  vec3 at;
  ASSERT_TRUE(marker.position(near->position(), at));
  EXPECT_LT(distance(at, near->position()), 0.01F);
  for (scene_object* holder : level(2).child(1)->children())
    holder->child(0)->get_component<minimap_marker>()->hide();
  EXPECT_FALSE(marker.position(near->position(), at)) << "nothing left to mark";
}

// Each kind's bar sits just above its model's top, moves with it, and goes at its death.
TEST_F(InPlay, HealthBarsSitJustAboveTheAnimalAndGoAtAKill) {
  for (auto [n, kind] :
       {std::pair{1, "rabbit"}, {4, "fox"}, {5, "ibex"}, {6, "deer"}, {9, "pig"}, {17, "bear"}}) {
    SCOPED_TRACE(kind);
    open(n);
    EnemyScript* e = nullptr;
    for (component* c : rt->eng().active_scene().components())
      if (auto* s = dynamic_cast<EnemyScript*>(c);
          s && s->object().active_in_hierarchy() && s->object().name() == kind) {
        e = s;
        break;
      }
    ASSERT_NE(e, nullptr);
    scene_object& animal = e->object();
    scene_object* bar = animal.find_child("HealthBar");
    ASSERT_NE(bar, nullptr);
    const auto* body = animal.find_child("Body")->get_component<visual>();
    auto m =
        load_model(std::filesystem::path(PROWL_SOURCE_CONTENT) / "models" / (body->model + ".glb"));
    ASSERT_TRUE(m);
    float top = m->bounds_max.y * body->size.y * animal.lossy_scale().y;
    float above = bar->position().y - animal.position().y - top;
    EXPECT_GT(above, 0.1F);
    EXPECT_LT(above, 0.7F) << "the bar floats " << above << " m over the animal";

    animal.set_position(animal.position() + vec3{3, 0, 0});
    EXPECT_NEAR(bar->position().x, animal.position().x, 0.01F) << "it goes with the animal";
    ASSERT_TRUE(bar->active_in_hierarchy());
    for (int i = 0; i < 50 && e->health() > 0; ++i) e->damagecall();
    EXPECT_FALSE(bar->active_in_hierarchy()) << "a dead animal shows no bar";
  }
}

// Held in one direction for two minutes, the cheetah stops at the play area's edge, standing on
// the ground there.
TEST_F(InPlay, TheCheetahStopsAtTheLevelsEdgeOnTheGround) {
  open(1);
  scene_object* stick = find("/Canvas/GameplayUI/GameplayButtons/JoystickArea");
  ASSERT_NE(stick, nullptr);
  const auto& a = terrain::play_area;
  for (vec2 drag : {vec2{0, 80}, vec2{80, 0}, vec2{-60, -60}}) {
    rt->eng().pointer_down(*stick, {0, 0});
    rt->eng().pointer_drag(*stick, drag);
    for (int i = 0; i < 120 * 30; ++i) {
      rt->step(1.0 / 30);
      vec3 p = player->position();
      ASSERT_TRUE(a.contains(p.x, p.z))
          << "at " << p.x << ", " << p.z << " after " << i << " frames";
      ASSERT_NEAR(p.y, terrain::height(p.x, p.z), 0.01F);
    }
    rt->eng().pointer_up(*stick);
    vec3 p = player->position();
    float to_edge = std::min({p.x - a.x0, a.x1 - p.x, p.z - a.z0, a.z1 - p.z});
    EXPECT_LT(to_edge, 3.0F) << "it ran to the edge and stopped there";
  }
}

}  // namespace
}  // namespace prowl::testing
