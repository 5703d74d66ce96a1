// Paw steps that follow the gait, the strike heard on prey only, and an animal's voice timed by
// its clips.
#include "world/sound_behaviours.h"

#include <gtest/gtest.h>

#include "../gameplay/gameplay_test_util.h"
#include "engine/animator.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

// Builds small scenes, lets frames pass and counts how often each audio source has played. The
// gait test uses steps_world, which moves a cat along z in frame-sized steps and returns the plays
// gained during that walk, so one world can be measured more than once. The other tests load their
// scene into a test_world directly, then move the cat onto things or switch animator flags. Sounds
// are counted per source path, so the paths given to the components must match the objects built.
struct steps_world {
  test_world w;
  steps_world() {
    scene_builder b("Steps");
    auto& cat = b.object("Cat").add(
        "Footsteps",
        {{"steps", {"/Cat/S1", "/Cat/S2"}}, {"stride", 0.7}, {"stride_per_speed", 0.08}});
    cat.child("S1").add("AudioSource", {{"clip", "footstep_1"}});
    cat.child("S2").add("AudioSource", {{"clip", "footstep_2"}});
    w.load(b);
    w.frames(1);
  }
  // Steps heard while the cat covers `metres` at `speed` metres a second.
  int steps(float speed, float metres) {
    const int before = sounds_played(w, "/Cat/S1") + sounds_played(w, "/Cat/S2");
    auto& cat = w.obj("/Cat");
    // Time needed, divided by the frame length: 20 m at 2 m/s is 10 seconds of frames.
    const int frames = static_cast<int>(metres / speed / test_world::frame);
    for (int i = 0; i < frames; ++i) {
      vec3 p = cat.position();
      p.z += speed * static_cast<float>(test_world::frame);
      cat.set_position(p);
      w.frames(1);
    }
    return sounds_played(w, "/Cat/S1") + sounds_played(w, "/Cat/S2") - before;
  }
};

TEST(WorldSounds, FootstepsFollowTheGait) {
  steps_world walk;
  const int walking = walk.steps(2, 20);  // strides of 0.86 m
  // The stride is 0.7 + 0.08 * 2 = 0.86 m, so about 23 steps, give or take two.
  EXPECT_NEAR(walking, 20 / 0.86, 2);
  // An odd total leaves S1 one ahead, because it plays first: 23 steps split 12 and 11.
  EXPECT_EQ(sounds_played(walk.w, "/Cat/S1"), sounds_played(walk.w, "/Cat/S2") + (walking % 2))
      << "the step sounds take turns";
  steps_world run;
  const int running = run.steps(8, 20);  // strides of 1.34 m, but four times as fast
  EXPECT_NEAR(running, 20 / 1.34, 2);
  EXPECT_GT(running / (20.0 / 8), walking / (20.0 / 2)) << "a sprint drums faster than a walk";
  EXPECT_EQ(run.steps(0.2F, 0.5F), 0) << "standing still is silent";
}

TEST(WorldSounds, StrikesAreHeardOnPreyOnly) {
  test_world w;
  scene_builder b("Hunt");
  b.object("Cat")
      .add("Collider")
      .add("ContactSound", {{"sound", "/Cat/Strike"}, {"tags", {"Rabbits", "Bear"}}})
      .child("Strike")
      .add("AudioSource", {{"clip", "hit"}});
  b.object("Rabbit").tag("Rabbits").position({20, 0, 0}).add("Collider");
  b.object("Coin").tag("Coin").position({-20, 0, 0}).add("Collider");
  w.load(b);
  w.frames(1);
  // The cat starts at the origin, 20 units from both, so each move makes one contact at a time.
  w.obj("/Cat").set_position({-20, 0, 0});
  w.frames(2);
  EXPECT_EQ(sounds_played(w, "/Cat/Strike"), 0) << "a coin is no prey";
  w.obj("/Cat").set_position({20, 0, 0});
  w.frames(2);
  // Two frames on the rabbit still count as one strike.
  EXPECT_EQ(sounds_played(w, "/Cat/Strike"), 1);
}

TEST(WorldSounds, AnAnimalGrowlsAsItFightsAndCriesAsItDies) {
  test_world w;
  scene_builder b("Wild");
  auto& a = b.object("Ibex");
  a.add("Animator", {{"clips",
                      {{{"name", "Fighting"},
                        {"flag", "Fighting"},
                        {"length", 1.0},
                        {"events", {{{"time", 0.02}, {"op", "Growl"}}}}},
                       {{"name", "Dead"},
                        {"flag", "Dead"},
                        {"length", 1.0},
                        {"loop", false},
                        {"events", {{{"time", 0.02}, {"op", "Die"}}}}}}}})
      .add("AnimalVoice", {{"growl", "/Ibex/Voice/Growl"}, {"die", "/Ibex/Voice/Die"}});
  auto& voice = a.child("Voice");
  voice.child("Growl").add("AudioSource", {{"clip", "ibex_attack"}, {"spatial", true}});
  voice.child("Die").add("AudioSource", {{"clip", "ibex_die"}, {"spatial", true}});
  w.load(b);
  auto& anim = w.get<animator>("/Ibex");
  anim.set_bool("Fighting", true);
  w.wait(2.5);
  // The clip repeats every second and its event sits at 0.02, so 2.5 seconds pass it at 0.02, 1.02
  // and 2.02.
  EXPECT_EQ(sounds_played(w, "/Ibex/Voice/Growl"), 3) << "once a bout";
  anim.set_bool("Fighting", false);
  anim.set_bool("Dead", true);
  // Twice the clip's length: without looping, its event must not come round again.
  w.wait(2);
  EXPECT_EQ(sounds_played(w, "/Ibex/Voice/Die"), 1);
}

}  // namespace
}  // namespace prowl::testing
