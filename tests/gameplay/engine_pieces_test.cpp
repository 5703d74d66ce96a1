// The animal controller, orbit camera and minimap marker the gameplay scene is built from.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animal_controller.h"
#include "engine/minimap.h"
#include "engine/orbit_camera.h"
#include "engine/terrain.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

void expect_near(vec3 a, vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
  EXPECT_NEAR(a.z, b.z, 1e-3);
}

struct pieces {
  test_world w;
  explicit pieces(bool controller_enabled = true) {
    scene_builder b("Pieces");
    b.object("Start").add("AnimalStartEvent");
    b.object("Cam").rotation({0, 90, 0});  // looks along +x
    b.object("Animal").add("AnimalController", {{"start_event", "/Start"},
                                                {"camera_ref", "/Cam"},
                                                {"walk_speed", 3.0},
                                                {"run_speed", 6.0},
                                                {"enabled", controller_enabled}});
    b.object("Rig").add("OrbitCamera", {{"target", "/Animal"}, {"distance", 6.0}, {"height", 3.0}});
    b.object("Marked").add("MinimapMarker", {{"enabled", false}});
    w.load(b);
    // One frame runs here so the components have started before a test reads or changes them.
    w.frames(1);
  }
  animal_controller& animal() { return w.get<animal_controller>("/Animal"); }
};

TEST(GameplayEnginePieces, AnimalWalksAlongTheCameraHeadingAndRunsOnTheStartEvent) {
  pieces s;
  s.w.eng.input().set_raw("Vertical", 1);
  s.w.wait(1);
  // From the origin, 1 second at walk speed 3 along +x ends at x = 3.
  expect_near(s.w.obj("/Animal").position(), {3, 0, 0});
  EXPECT_NEAR(s.w.obj("/Animal").euler_angles().y, 90, 1e-2) << "faces where it walks";

  s.w.get<animal_start_event>("/Start").raise(true);
  EXPECT_TRUE(s.animal().running());
  s.w.wait(1);
  // Only the speed changes: 1 second at run speed 6 adds 6 to the 3 already walked.
  expect_near(s.w.obj("/Animal").position(), {9, 0, 0});

  // Stick right is the camera's right: -z when looking along +x.
  s.w.eng.input().set_raw("Vertical", 0);
  s.w.eng.input().set_raw("Horizontal", 1);
  s.w.wait(0.5);
  // Still running, so half a second at 6 covers 3 units.
  expect_near(s.w.obj("/Animal").position(), {9, 0, -3});

  // Disabled, it stays put; enabled again, it moves on.
  s.animal().set_enabled(false);
  s.w.wait(1);
  expect_near(s.w.obj("/Animal").position(), {9, 0, -3});
  s.animal().set_enabled(true);
  s.w.wait(0.5);
  // The stick is still held and running survived the disabled spell: another half second at 6
  // takes z from -3 to -6.
  expect_near(s.w.obj("/Animal").position(), {9, 0, -6});
}

TEST(GameplayEnginePieces, StartEventRaisedBeforeTheAnimalListensStillCounts) {
  pieces s(/*controller_enabled=*/false);
  s.w.get<animal_start_event>("/Start").raise(true);
  EXPECT_FALSE(s.animal().running());
  s.animal().set_enabled(true);
  // No second raise and no frame lie between enabling and this check, so enabling itself must take
  // up the value the event already holds.
  EXPECT_TRUE(s.animal().running());
  s.w.get<animal_start_event>("/Start").raise(false);
  EXPECT_FALSE(s.animal().running());
  // Once disabled it no longer listens.
  s.animal().set_enabled(false);
  s.w.get<animal_start_event>("/Start").raise(true);
  EXPECT_FALSE(s.animal().running());
}

TEST(GameplayEnginePieces, HealthStatChangesByTheAmount) {
  pieces s;
  s.animal().change_stat(animal_stat_health, -5);
  // Health starts at 100, so a change of -5 leaves 95; the amount is added, not set.
  EXPECT_FLOAT_EQ(s.animal().health, 95);
  s.animal().change_stat(2, -50);  // not a stat the controller keeps
  EXPECT_FLOAT_EQ(s.animal().health, 95);
}

TEST(GameplayEnginePieces, OrbitCameraCirclesBehindItsTarget) {
  pieces s;
  auto& rig = s.w.get<orbit_camera>("/Rig");
  s.w.obj("/Animal").set_position({10, 0, 0});
  rig.set_horizontal_angle(450);
  // Angles wrap into one turn: 450 - 360 = 90, and below, -90 + 360 = 270.
  EXPECT_FLOAT_EQ(rig.horizontal_angle, 90);
  rig.set_horizontal_angle(-90);
  EXPECT_FLOAT_EQ(rig.horizontal_angle, 270);
  rig.set_horizontal_angle(90);
  // The rig moves only when a frame runs, so the new angle and target position need one before the
  // pose is read.
  s.w.frames(1);
  // At angle 90 the rig looks along +x, so it sits 6 behind the target (10 - 6 = 4) and 3 above
  // it. The distance is horizontal; the straight line to the target is longer, about 6.7.
  expect_near(s.w.obj("/Rig").position(), {4, 3, 0});
  vec3 f = s.w.obj("/Rig").forward();
  vec3 to_target = (vec3{10, 0, 0} - vec3{4, 3, 0}).normalized();
  expect_near(f, to_target);
}

// Following the heading: a turn is taken up from its first frame and closed smoothly, a stick
// held sideways (read in the rig's own frame) turns the view at a steady capped rate instead of
// spinning it, and a reverse (the animal running back toward the eye) does not swing the rig.
TEST(GameplayEnginePieces, OrbitCameraTurnsAfterTheHeadingWithoutSpinOrSwing) {
  pieces s;
  auto& rig = s.w.get<orbit_camera>("/Rig");
  scene_object& animal = s.w.obj("/Animal");
  rig.follow_heading = true;
  rig.set_horizontal_angle(0);
  auto gap_to = [&](float heading) {
    return std::abs(std::fmod(heading - rig.horizontal_angle + 540.0F, 360.0F) - 180.0F);
  };

  animal.set_euler_angles({0, 40, 0});
  s.w.frames(1);
  EXPECT_GT(rig.horizontal_angle, 0.5F) << "the turn is taken up at once";
  float last = gap_to(40);
  for (int i = 0; i < 180; ++i) {
    s.w.frames(1);
    EXPECT_LE(gap_to(40), last + 1e-4F) << "no overshoot";
    last = gap_to(40);
  }
  EXPECT_LT(gap_to(40), 1.0F);

  // A reverse: the heading lands behind the eye and the rig holds where it was.
  const float before = rig.horizontal_angle;
  animal.set_euler_angles({0, before + 180, 0});
  s.w.wait(1);
  EXPECT_NEAR(rig.horizontal_angle, before, 1e-3);

  // Paused, it holds too.
  animal.set_euler_angles({0, before + 30, 0});
  s.w.eng.set_time_scale(0);
  s.w.frames(10);
  EXPECT_NEAR(rig.horizontal_angle, before, 1e-3);
}

TEST(GameplayEnginePieces, StickHeldSidewaysCirclesSteadilyUnderATurningCamera) {
  test_world w;
  scene_builder b("Pieces");
  b.object("Start").add("AnimalStartEvent");
  b.object("Animal").add("AnimalController",
                         {{"start_event", "/Start"}, {"camera_ref", "/Rig"}, {"walk_speed", 6.0}});
  b.object("Rig").add(
      "OrbitCamera",
      {{"target", "/Animal"}, {"distance", 9.0}, {"height", 6.0}, {"follow_heading", true}});
  w.load(b);
  w.frames(1);
  auto& rig = w.get<orbit_camera>("/Rig");
  w.eng.input().set_raw("Horizontal", 1);
  float last = rig.horizontal_angle;
  float turned = 0;
  for (int i = 0; i < 120; ++i) {
    w.frames(1);
    const float step = std::fmod(rig.horizontal_angle - last + 540.0F, 360.0F) - 180.0F;
    EXPECT_GT(step, 0) << "frame " << i << ": turning right, every frame";
    EXPECT_LE(step, rig.max_turn_rate / 60.0F + 1e-3F) << "frame " << i;
    turned += step;
    last = rig.horizontal_angle;
  }
  EXPECT_NEAR(turned, 2 * rig.max_turn_rate, 5) << "two seconds at the capped rate";
  // The animal runs a circle of about speed / rate across, not a jitter on the spot.
  const vec3 p = w.obj("/Animal").position();
  EXPECT_GT(std::hypot(p.x, p.z), 3.0F);
}

// The eye comes in along its line to the focus when a trunk stands on that line, stays put when the
// line passes beside it or over it, and keeps above the ground.
TEST(GameplayEnginePieces, OrbitCameraPullsInRatherThanEnteringScenery) {
  const vec3 focus{0, 1, 0}, eye{0, 5, -9};
  struct row {
    const char* name;
    std::vector<camera_blocker> blockers;
    float max_back;  // the eye's distance behind the focus, at most
    float min_back;  // and at least
  };
  const row rows[] = {
      {"open ground", {}, 9.0F, 9.0F},
      {"tree on the line", {{0, -6, 1.0F, 8}}, 4.7F, 3.0F},
      {"tree beside the line", {{3, -6, 1.0F, 8}}, 9.0F, 9.0F},
      {"low rock under the line", {{0, -6, 0.5F, 1.5F}}, 9.0F, 9.0F},
      {"the nearer of two trees", {{0, -7, 1.0F, 8}, {0, -4, 0.5F, 8}}, 3.2F, 1.3F},
      {"a tree right behind the focus", {{0, -1.5F, 0.4F, 8}}, 0.71F, 0.69F},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    vec3 at = orbit_camera::pull_in(focus, eye, r.blockers);
    EXPECT_LE(-at.z, r.max_back + 1e-3F);
    EXPECT_GE(-at.z, r.min_back - 1e-3F);
    EXPECT_NEAR(at.x, 0, 1e-4);
    for (const camera_blocker& b : r.blockers)
      EXPECT_TRUE(std::hypot(at.x - b.x, at.z - b.z) > b.radius || at.y > b.top)
          << "the eye is inside scenery";
  }
  // Out on the hills the eye is lifted clear of the ground.
  const vec3 hill_eye{300, 0, 300};
  const vec3 lifted = orbit_camera::pull_in({300, 1, 309}, hill_eye, {});
  EXPECT_GE(lifted.y, terrain::height(lifted.x, lifted.z) + 0.5F);
}

TEST(GameplayEnginePieces, MinimapMarkerShowsWhenEnabledAndNotHidden) {
  pieces s;
  auto& m = s.w.get<minimap_marker>("/Marked");
  EXPECT_FALSE(m.visible());
  m.enable();
  EXPECT_TRUE(m.visible());
  m.hide();
  EXPECT_FALSE(m.visible());
  // Hiding is kept apart from enabling: the marker stays enabled while hidden, and the next
  // enable() call clears the hidden state.
  EXPECT_TRUE(m.enabled());
  m.enable();
  EXPECT_TRUE(m.visible());
  s.w.obj("/Marked").set_active(false);
  EXPECT_FALSE(m.visible());
}

}  // namespace
}  // namespace prowl::testing
