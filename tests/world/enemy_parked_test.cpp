#include <gtest/gtest.h>

#include "wild_fixture.h"

namespace prowl::testing {
namespace {

TEST(WorldAnimals, AFarAnimalStaysWhereItIsPutAndWakesWhenThePlayerComes) {
  wild_world a({.kinds = {"Fox"}});
  a.place_player({40, 0, 0});
  a.w.frames(2);  // far: parked
  // Moved while parked (a level setting it out again): its agent holds the new spot.
  const vec3 moved = a.animal().position() + vec3{5, 0, 5};
  a.animal().set_position(moved);
  a.w.frames(30);
  EXPECT_LT(distance(a.agent().destination(), moved), 1e-4F);
  EXPECT_LT(distance(a.animal().position(), moved), 1e-4F) << "it does not walk back";
  EXPECT_FALSE(a.anim().get_bool("Moving"));
  // The player near again: it patrols.
  a.place_player({8, 0, 0});
  EXPECT_TRUE(a.anim().get_bool("Moving"));
  EXPECT_GT(distance(a.agent().destination(), a.animal().position()), 0.1F);
}

// A parked animal's step reads only its record; what moves or hurts the animal from outside must
// still reach it.
TEST(WorldAnimals, AParkedAnimalNoticesItsGroupCarriedOffAndItsDeath) {
  wild_world a({.kinds = {"Fox"}});
  a.place_player({40, 0, 0});
  a.w.frames(2);  // far: parked
  // The group moved, not the animal's own transform: it is elsewhere in the world all the same.
  scene_object& group = *a.animal().parent();
  group.set_position(group.position() + vec3{6, 0, 3});
  const vec3 there = a.animal().position();
  a.w.frames(30);
  EXPECT_LT(distance(a.agent().destination(), there), 1e-4F);
  EXPECT_LT(distance(a.animal().position(), there), 1e-4F) << "it does not walk back";
  // Killed outright while parked: it lies dead at its next step.
  ASSERT_FALSE(a.dead());
  a.enemy().set_health(0);
  a.w.frames(1);
  EXPECT_TRUE(a.dead());
}

}  // namespace
}  // namespace prowl::testing
