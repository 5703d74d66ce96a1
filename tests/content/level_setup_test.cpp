// How a level of the shipped content sets itself up: where its animals stand on a seed, and
// what the counter at the top counts.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/ui.h"
#include "host/runtime.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace prowl {
namespace {

std::unique_ptr<runtime> at_level(int level, uint64_t seed = 1) {
  runtime_options ro;
  ro.profile = ":memory:";
  ro.seed = seed;
  auto rt = std::make_unique<runtime>(ro);
  profile p(rt->eng().store());
  p.set(keys::Tutorial, 1);
  p.set(keys::totalLevels, level);
  p.set(keys::CurrentLevel, level);
  rt->eng().open_scene(1);
  return rt;
}

const std::string ui = "/Canvas/GameplayUI";

// Past the briefing into play (a level from 5 on, which briefs by a dialog); false when the
// dialog never came.
bool start_play(runtime& rt) {
  auto ok_shown = [&] {
    scene_object* ok = rt.eng().active_scene().find(ui + "/ObjectiveDialog/OkBtn");
    return ok && ok->active_in_hierarchy() ? ok : nullptr;
  };
  for (int i = 0; i < 300 && !ok_shown(); ++i) rt.step(1.0 / 30);
  for (int i = 0; i < 30; ++i) rt.step(1.0 / 30);
  scene_object* ok = ok_shown();
  if (!ok) return false;
  rt.eng().click(*ok);
  rt.step(1.0 / 30);
  return true;
}

std::string counter_after_coins(int level, int coins_taken) {
  auto rtp = at_level(level);
  runtime& rt = *rtp;
  if (!start_play(rt)) return "no objective dialog";
  scene& s = rt.eng().active_scene();
  scene_object* player = s.find("/CheetahRig/Player");
  scene_object* group = s.find("/Levels/Level" + std::to_string(level) + "/Coins");
  if (!player || !group) return "no player or coins";
  for (int i = 0; i < coins_taken; ++i) {
    player->set_position(group->child(static_cast<std::size_t>(i))->position());
    rt.step(1.0 / 30);
  }
  auto* t = s.find(ui + "/HUD/TargetCount")->get_component<text_label>();
  return t ? t->text : "no label";
}

// Beside the count, the head of the kind the level hunts (its first target); claw marks where
// it hunts none (coins, a trail).
TEST(TopCounter, ShowsTheHeadOfTheKindTheLevelHunts) {
  const std::pair<int, const char*> rows[] = {
      {4, "head_fox"}, {12, "head_pig"}, {10, "head_deer"}, {8, "claw"}, {2, "head_rabbit"}};
  runtime_options ro;
  ro.profile = ":memory:";
  runtime rt(ro);
  profile p(rt.eng().store());
  p.set(keys::Tutorial, 1);
  p.set(keys::totalLevels, 20);
  for (auto [level, icon] : rows) {
    SCOPED_TRACE(level);
    p.set(keys::CurrentLevel, level);
    rt.eng().open_scene(1);
    rt.step(1.0 / 30);
    auto* t = rt.eng().active_scene().find(ui + "/HUD/TargetCount")->get_component<text_label>();
    EXPECT_EQ(t->icon, icon);
  }
}

TEST(TopCounter, CountsCoinsWhereCoinsEndTheLevelAndKillsBesideAHunt) {
  // Level 8 ends on its tenth coin; level 12 is a hunt of boars with ten coins beside it.
  EXPECT_EQ(counter_after_coins(8, 0), "0 / 10");
  EXPECT_EQ(counter_after_coins(8, 3), "3 / 10");
  const std::string hunt = counter_after_coins(12, 3);
  EXPECT_EQ(hunt.rfind("0 / ", 0), 0U) << hunt;  // no kills yet, of the boars' count
  EXPECT_NE(hunt, "0 / 10") << hunt;
}

// Each try draws one of the level's spawn sets from the shared generator: the same seed, the
// same places; over a few seeds, more than one.
TEST(SpawnSets, TheSeedPicksWhereTheAnimalsStand) {
  auto first_deer = [](uint64_t seed) {
    auto rt = at_level(6, seed);
    if (!start_play(*rt)) return vec3{-1, -1, -1};
    scene_object* deer = rt->eng().active_scene().find("/Levels/Level6/Targets/Deer1");
    return deer ? deer->position() : vec3{-1, -1, -1};
  };
  EXPECT_EQ(first_deer(3), first_deer(3));
  std::set<std::pair<float, float>> seen;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    vec3 p = first_deer(seed);
    ASSERT_NE(p.y, -1) << "no deer in play";
    seen.insert({p.x, p.z});
  }
  EXPECT_GE(seen.size(), 2U);
}

}  // namespace
}  // namespace prowl
