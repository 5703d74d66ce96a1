// A navigation agent walks straight to its destination, halts at its stopping distance and never
// steps past its target, however long its step.
#include "engine/nav_agent.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene_builder.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

TEST(NavAgent, StopsAtItsStoppingDistanceAndNeverPassesItsTarget) {
  struct row {
    const char* name;
    float speed, stopping, target_x;
    float rest_x;  // where it comes to rest
  };
  const row rows[] = {
      {"walks up to the target", 3, 0, 4, 4},
      {"halts short by its stopping distance", 3, 1.5F, 4, 2.5F},
      {"a step longer than the way left lands on the target", 400, 0, 4, 4},
      {"a long step halts at the stopping distance", 400, 1.5F, 4, 2.5F},
      {"already within its stopping distance, it stays", 3, 5, 4, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    test_world w;
    scene_builder b("Gameplay");
    b.object("Bear").add("NavAgent", {{"speed", r.speed}, {"stopping_distance", r.stopping}});
    w.load(b);
    auto& agent = *w.obj("/Bear").get_component<nav_agent>();
    agent.set_destination({r.target_x, 0, 0});
    float furthest = 0;
    for (int i = 0; i < 180; ++i) {
      w.frames(1);
      furthest = std::max(furthest, w.obj("/Bear").position().x);
    }
    EXPECT_NEAR(w.obj("/Bear").position().x, r.rest_x, 1e-4);
    EXPECT_LE(furthest, r.rest_x + 1e-4F) << "stepped past where it should stop";
    EXPECT_NEAR(agent.remaining_distance(), r.target_x - r.rest_x, 1e-4);
  }
}

}  // namespace
}  // namespace prowl::testing
