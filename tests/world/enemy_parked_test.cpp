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

}  // namespace
}  // namespace prowl::testing
