// The animal controller, orbit camera and minimap marker the gameplay scene is built from.
#include <gtest/gtest.h>

#include "engine/animal_controller.h"
#include "engine/minimap.h"
#include "engine/orbit_camera.h"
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
