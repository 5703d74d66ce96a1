// The cheetah's clips in play on the shipped content: it runs while the stick moves it, pounces
// when it strikes an animal and flinches when a blow lands, each clip played through once and
// its model's animation shown while it plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/model.h"
#include "engine/model_player.h"
#include "gameplay/gameplay_handler.h"
#include "host/runtime.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "services/scratch_dir.h"

namespace prowl::testing {
namespace {

class PlayerClips : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_options ro;
    ro.profile = dir / "profile.db";
    ro.content = PROWL_SOURCE_CONTENT;
    rt = std::make_unique<runtime>(ro);
    profile p(rt->store());
    p.set(keys::Tutorial, 1);
    p.set(keys::CurrentLevel, 1);
    rt->eng().open_scene(1);
    step(1);
    click("/Canvas/GameplayUI/BlackScreen/SkipStory");
    click("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
    step(0.5);
    player = rt->eng().active_scene().find("/CheetahRig/Player");
    ASSERT_NE(player, nullptr);
    anim = player->get_component<animator>();
    ASSERT_NE(anim, nullptr);
    cheetah = load_model(std::filesystem::path(PROWL_SOURCE_CONTENT) / "models" / "cheetah.glb");
    step(0.2);
  }
  void click(const char* path) {
    if (scene_object* o = rt->eng().active_scene().find(path); o && o->active_in_hierarchy())
      rt->eng().click(*o);
  }
  // Frames at 30 a second, the model posed each frame as the renderer poses it.
  void step(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 30) {
      vec3 before = player ? player->position() : vec3{};
      rt->step(1.0 / 30);
      if (!player || !cheetah) continue;
      vec3 moved = player->position() - before;
      moved.y = 0;
      pose.update(anim, *cheetah, 1.0F / 30, moved.length() * 30);
    }
  }
  std::string shown() const { return pose.current() ? pose.current()->name : ""; }

  scratch_dir dir;
  std::unique_ptr<runtime> rt;
  scene_object* player = nullptr;
  animator* anim = nullptr;
  std::shared_ptr<const model> cheetah;
  model_player pose;
};

TEST_F(PlayerClips, RunsWhileTheStickMovesItAndStandsWhenLetGo) {
  scene_object* stick =
      rt->eng().active_scene().find("/Canvas/GameplayUI/GameplayButtons/JoystickArea");
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(shown(), "idle");
  rt->eng().pointer_down(*stick, {0, 0});
  rt->eng().pointer_drag(*stick, {20, 80});
  step(1);
  EXPECT_TRUE(anim->get_bool("Moving"));
  EXPECT_TRUE(shown() == "walk" || shown() == "run") << shown();
  rt->eng().pointer_up(*stick);
  step(0.5);
  EXPECT_FALSE(anim->get_bool("Moving"));
  EXPECT_EQ(shown(), "idle");
}

TEST_F(PlayerClips, StrikingAnAnimalPouncesOnceAndABlowFlinchesOverIt) {
  scene_object* rabbit = rt->eng().active_scene().find("/Levels/Level1/Targets/Rabbit1/rabbit");
  ASSERT_NE(rabbit, nullptr);
  // Onto the rabbit: the contact is the cheetah's strike.
  player->set_position(rabbit->position());
  step(0.1);
  EXPECT_TRUE(anim->get_bool("Attack"));
  EXPECT_EQ(shown(), "pounce");
  step(1);
  EXPECT_FALSE(anim->get_bool("Attack")) << "the pounce plays once";
  EXPECT_NE(shown(), "pounce");

  // A blow lands: the hurt clip shows, even through a pounce, and then ends.
  auto* handler = rt->eng().find_component<GameplayHandlerScript>();
  ASSERT_NE(handler, nullptr);
  anim->set_trigger("Attack");
  handler->DamageCall(5);
  step(0.1);
  EXPECT_EQ(shown(), "hurt");
  step(0.5);
  EXPECT_FALSE(anim->get_bool("Hurt"));
  EXPECT_NE(shown(), "hurt");
}

}  // namespace
}  // namespace prowl::testing
