// A whole level played through the screen only: OK on the objective, the stick steered at the
// prey until the target is met, the reward dialog, the stored progress and the next level.
#include <gtest/gtest.h>

#include <cmath>

#include "../gameplay/gameplay_fixture.h"
#include "../gameplay/gameplay_test_util.h"
#include "engine/nav_agent.h"
#include "world/enemy_script.h"

namespace prowl::testing {
namespace {

namespace p = gameplay_paths;
constexpr vec2 stick_rest{960, 540};

TEST(WorldScenario, HuntingLevelFromObjectiveToNextLevelByTouchOnly) {
  constexpr int level = 10;
  test_world w;
  scene_builder b("Gameplay");
  gameplay_fixture_options fo;
  fo.targets[level - 1] = 2;
  gameplay_fixture fx = build_gameplay_scene(b, fo);
  fx.player->add("Collider").add("PlayerHandlerScript", {{"Handler", p::controller}});
  for (auto* prey : fx.targets[level - 1])
    prey->add("NavAgent", {{"speed", 2.0}})
        .add("Collider")
        .add("EnemyScript", {{"AnimalTyp", "Rabbit"}});
  auto& pad = b.object("Joystick");
  pad.add("RectTransform", {{"size", {1920, 1080}}})
      .add("SimpleJoystick", {{"JoystickBase", "/Joystick/Base"}, {"Stick", "/Joystick/Stick"}});
  pad.child("Base").add("RectTransform").add("Image");
  pad.child("Stick").add("RectTransform").add("Image");

  profile prof(w.store);
  prof.set(keys::Tutorial, 1);
  prof.set(keys::CurrentLevel, level);
  prof.set(keys::totalLevels, level);
  load_gameplay(w, b);
  // The two rabbits graze apart from each other, some way from the player's start.
  w.obj(p::level(level, "#1/#0")).set_position({90, 0, 20});
  w.obj(p::level(level, "#1/#1")).set_position({115, 0, -15});
  w.frames(1);

  ASSERT_TRUE(w.active(p::objective_dialog));
  EXPECT_EQ(w.text(p::objective_text), "Objective 10");
  ASSERT_TRUE(w.click(p::objective_ok));
  EXPECT_EQ(w.text(p::target_count), "0 / 2");

  // Steer at the nearest living rabbit, the way a thumb on the stick would.
  scene_object& pad_obj = w.obj("/Joystick");
  scene_object& player = w.obj(p::player);
  auto& handler = controller(w);
  w.eng.pointer_down(pad_obj, stick_rest);
  while (handler.currentKillCount < 2 && w.eng.time() < 120) {
    const EnemyScript* prey = nullptr;
    float best = 1e9F;
    for (int i = 0; i < 2; ++i) {
      auto& e = w.get<EnemyScript>(p::level(level, "#1/#" + std::to_string(i) + "/#0"));
      float d = distance(e.object().position(), player.position());
      if (e.health() > 0 && d < best) {
        best = d;
        prey = &e;
      }
    }
    ASSERT_NE(prey, nullptr);
    vec3 to = prey->object().position() - player.position();
    float len = std::sqrt(to.x * to.x + to.z * to.z);
    w.eng.pointer_drag(pad_obj, stick_rest + vec2{to.x / len * 40, to.z / len * 40});
    w.frames(1);
  }
  w.eng.pointer_up(pad_obj);
  ASSERT_EQ(handler.currentKillCount, 2) << "the rabbits were not caught in two minutes";
  EXPECT_GT(w.eng.time(), 5.0);  // the player walked there; nothing was teleported
  EXPECT_EQ(w.text(p::target_count), "2 / 2");
  EXPECT_EQ(prof.get(keys::RabbitsKilled), 2);
  EXPECT_EQ(prof.get(keys::HuntedAnimals), 2);
  EXPECT_EQ(prof.get(keys::Cash), 100);
  EXPECT_EQ(w.eng.input().get_axis("Horizontal"), 0);

  // Completion 2 s after the last kill, the splash a second later, the dialog 3 s after that.
  w.wait(5.9);
  EXPECT_FALSE(w.active(p::complete_dialog));
  w.wait(0.3);
  ASSERT_TRUE(w.active(p::complete_dialog));
  const int total = std::stoi(w.text(p::total_reward));
  EXPECT_EQ(total, std::stoi(w.text(p::coins_reward)) + std::stoi(w.text(p::stamina_reward)) +
                       std::stoi(w.text(p::kills_reward)));
  EXPECT_EQ(prof.get(keys::Cash), 100 + total);
  EXPECT_EQ(prof.get(keys::CurrentLevel), level + 1);
  EXPECT_EQ(prof.get(keys::totalLevels), level + 1);
  ASSERT_FALSE(w.analytics.events().empty());
  EXPECT_EQ(w.analytics.events().back().status, progression_status::Complete);
  EXPECT_EQ(w.analytics.events().back().text, "Gameplay Level 10");

  EXPECT_FALSE(w.click(p::next));  // shown 4 s after the dialog
  w.wait(4.1);
  ASSERT_TRUE(w.click(p::next));
  w.frames(2);
  ASSERT_TRUE(w.active(p::objective_dialog));
  EXPECT_EQ(w.text(p::objective_text), "Objective 11");
  EXPECT_EQ(w.text(p::target_count), "0 / 1");
}

}  // namespace
}  // namespace prowl::testing
