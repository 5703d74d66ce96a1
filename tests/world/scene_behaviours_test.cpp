// The small one-job components: their delays, rates and stopping rules.
#include "world/scene_behaviours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/animator.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

// Game time at the first frame on which `done` holds, or -1 within `limit` seconds.
template <class F>
double time_until(test_world& w, double limit, F done) {
  // The limit is a point on the game clock, not a length of time, so later callers add the current
  // time to it. A frame runs before the first check, so a condition that already holds is reported
  // one frame on.
  while (w.eng.time() < limit) {
    w.frames(1);
    if (done()) return w.eng.time();
  }
  // No real time is negative, so a timeout falls outside the ranges the callers check.
  return -1;
}

TEST(WorldBehaviours, AgainActiveFiresOnAWholeSecondFrom15To19) {
  test_world w;
  scene_builder b;
  // Forty spawners give many draws of the delay in a single run, enough to see that it varies.
  constexpr int n = 40;
  for (int i = 0; i < n; ++i)
    b.object("Spawner" + std::to_string(i)).add("AgainActiveScript").child("Thing").active(false);
  w.load(b);
  std::vector<double> fired(n, -1);
  // The run goes past 19 s, the latest allowed firing, so a late one is recorded and caught below
  // instead of being left at -1.
  while (w.eng.time() < 21) {
    w.frames(1);
    for (int i = 0; i < n; ++i)
      if (fired[i] < 0 && w.active("/Spawner" + std::to_string(i) + "/Thing"))
        fired[i] = w.eng.time();
  }
  std::set<long> seconds;
  for (double t : fired) {
    ASSERT_GE(t, 15.0);
    // A firing at 17.01 s counts as second 17, and its 0.01 s excess must be under a frame and a
    // half. A delay that was not a whole number of seconds would usually leave more.
    long whole = std::lround(std::floor(t));
    EXPECT_LE(whole, 19);
    EXPECT_LT(t - static_cast<double>(whole), 1.5 * test_world::frame);  // first frame past it
    seconds.insert(whole);
  }
  // Five different seconds are possible, from 15 to 19. Forty even draws landing on two or fewer
  // of them is so unlikely that chance should not fail this.
  EXPECT_GT(seconds.size(), 2U);  // the delay is drawn, not fixed

  // Fired once: the component switched itself off; enabling it again arms it again.
  auto& again = w.get<AgainActiveScript>("/Spawner0");
  EXPECT_FALSE(again.enabled());
  // The child is hidden again first, or the wait below would end on its first frame.
  w.obj("/Spawner0/Thing").set_active(false);
  again.set_enabled(true);
  double start = w.eng.time();
  double t = time_until(w, start + 20, [&] { return w.active("/Spawner0/Thing"); });
  // The delay counts from the moment of enabling, not from the start of the scene.
  EXPECT_GE(t - start, 15 - 1e-6);
  EXPECT_LE(t - start, 19 + 2 * test_world::frame);
}

TEST(WorldBehaviours, TurntableTurnsAtItsRateInGameTimeAndHoldsWhilePaused) {
  test_world w;
  scene_builder b;
  b.object("Stand").add("Turntable", {{"degrees_per_second", 30}});
  w.load(b);
  const scene_object& stand = w.obj("/Stand");
  auto yaw = [&] {
    const vec3 f = stand.forward();
    // The angle is 0 when facing +z and 90 when facing +x.
    return std::atan2(f.x, f.z) * 180 / 3.14159265F;
  };
  const float before = yaw();
  w.frames(60);  // a second
  // The remainder brings the difference into -180 to 180, so crossing the half turn does no harm.
  // Going from 170 to -160 gives -160 - 170 - 30 = -360, which becomes 0.
  EXPECT_NEAR(std::remainder(yaw() - before - 30, 360.0F), 0, 1.0F);
  EXPECT_NEAR(stand.forward().y, 0, 1e-4) << "it turns about the upright axis only";
  w.eng.set_time_scale(0);
  const float held = yaw();
  w.frames(60);
  EXPECT_NEAR(yaw(), held, 1e-3);
}

TEST(WorldBehaviours, DisabledParticalsStaysOnTwoSecondsPerActivation) {
  test_world w;
  scene_builder b;
  b.object("Burst").add("DisabledParticals");
  w.load(b);
  EXPECT_NEAR(time_until(w, 5, [&] { return !w.active("/Burst"); }), 2.0, 2 * test_world::frame);

  // Switched on again at 1.5 s into a new life: a left-over switch-off must not cut it short.
  w.obj("/Burst").set_active(true);
  w.wait(1.5);
  // Off and on in the same frame starts a third life. The switch-off planned for the second had
  // 0.5 s left and would end this one far too early if it were not dropped.
  w.obj("/Burst").set_active(false);
  w.obj("/Burst").set_active(true);
  double on = w.eng.time();
  double off = time_until(w, on + 5, [&] { return !w.active("/Burst"); });
  EXPECT_NEAR(off - on, 2.0, 2 * test_world::frame);
}

TEST(WorldBehaviours, DestroyScriptRemovesItsObjectAfterOneSecond) {
  test_world w;
  scene_builder b;
  b.object("Smoke").add("DestroyScript");
  w.load(b);
  // The reference is taken while the path can still be found, since the object is to be asked
  // about its own removal.
  scene_object& smoke = w.obj("/Smoke");
  double t = time_until(w, 3, [&] { return smoke.destroyed(); });
  EXPECT_NEAR(t, 1.0, 2 * test_world::frame);
}

struct skill_button_world {
  test_world w;
  EnabledSkillAgainScript* cool = nullptr;
  skill_button_world() {
    scene_builder b;
    b.object("Skill").add("Image").add("Button").add("EnabledSkillAgainScript");
    w.load(b);
    w.frames(1);
    cool = &w.get<EnabledSkillAgainScript>("/Skill");
  }
  float fill() { return w.get<bar_image>("/Skill").fill(); }
  bool usable() { return w.get<button>("/Skill").enabled(); }
};

TEST(WorldBehaviours, SkillButtonRefillsInTwentySecondsAndRestartsOnReuse) {
  skill_button_world s;
  s.cool->DisabledBtn();
  EXPECT_EQ(s.fill(), 0);
  EXPECT_FALSE(s.usable());
  // The engine refuses the click while the button is cooling, so the skill cannot be used through
  // the screen.
  EXPECT_FALSE(s.w.click("/Skill"));
  s.w.wait(10);
  // Ten of the twenty seconds have gone, so the bar stands at 10 / 20 = 0.5.
  EXPECT_NEAR(s.fill(), 0.5F, 0.01F);

  s.cool->DisabledBtn();  // used again mid-way: from empty again
  EXPECT_EQ(s.fill(), 0);
  double start = s.w.eng.time();
  double full = time_until(s.w, start + 30, [&] { return s.usable(); });
  // If the first refill were still running alongside the second, the button would come back after
  // about ten seconds instead of twenty.
  EXPECT_NEAR(full - start, 20.0, 3 * test_world::frame);
  EXPECT_EQ(s.fill(), 1);
  EXPECT_FALSE(s.cool->cooling());
}

TEST(WorldBehaviours, SkillButtonHoldsWhilePaused) {
  skill_button_world s;
  s.cool->DisabledBtn();
  s.w.wait(4);
  float before = s.fill();
  s.w.eng.set_time_scale(0);
  // Thirty seconds is longer than a whole refill, so a bar that ignored the time scale would be
  // full by the end.
  s.w.wait(30);
  EXPECT_EQ(s.fill(), before);
  EXPECT_FALSE(s.usable());
}

TEST(WorldBehaviours, FollowerWalksStopsWithinThreeAndStartsAgain) {
  test_world w;
  scene_builder b;
  b.object("Cub").add("FollowScript", {{"Target", "/Mother"}});
  b.object("Mother").position({10, 0, 0});
  w.load(b);
  w.wait(2);
  EXPECT_NEAR(w.obj("/Cub").position().x, 2.0F, 2 * test_world::frame);  // 1 unit a second

  // Twelve seconds in all, while the gap of 10 shrinks to 3 after about seven, so the cub has long
  // been standing still.
  w.wait(10);
  float gap = distance(w.obj("/Cub").position(), w.obj("/Mother").position());
  EXPECT_LT(gap, 3.0F);
  // The walk ends on the first frame that brings the gap under three, so it can be short of three
  // by one frame's step at most.
  EXPECT_GE(gap, 3.0F - static_cast<float>(test_world::frame) - 1e-4F);
  EXPECT_FALSE(w.get<FollowScript>("/Cub").moving());
  float rest = w.obj("/Cub").position().x;
  w.wait(1);
  // Exact equality is meant: a resting follower must not creep.
  EXPECT_EQ(w.obj("/Cub").position().x, rest);

  w.obj("/Mother").set_position({20, 0, 0});
  w.wait(1);
  EXPECT_NEAR(w.obj("/Cub").position().x, rest + 1.0F, 2 * test_world::frame);
}

TEST(WorldBehaviours, FollowerLandsOnACloseTargetWithoutOvershoot) {
  test_world w;
  scene_builder b;
  b.object("Cub").add("FollowScript", {{"Target", "/Mother"}});
  // The target is nearer than one frame's step of about 0.017, so a full step would carry the cub
  // past it. The first step is taken even inside the stopping distance of three and is cut to what
  // remains.
  b.object("Mother").position({0.005F, 0, 0});
  w.load(b);
  w.frames(3);
  EXPECT_FLOAT_EQ(w.obj("/Cub").position().x, 0.005F);
}

TEST(WorldBehaviours, TigerWalksForwardUntilWaterThenDrinks) {
  test_world w;
  scene_builder b;
  // Turned 90 degrees, the tiger faces +x, so its forward walk leads over the rock to the pond.
  b.object("Tiger").rotation({0, 90, 0}).add("Animator").add("Collider").add("Scripttigerwater");
  b.object("Rock").tag("Stone").position({2.5F, 0, 0}).add("Collider");
  b.object("Pond").tag("Water").position({5, 0, 0}).add("Collider");
  w.load(b);
  w.wait(2);
  EXPECT_NEAR(w.obj("/Tiger").position().x, 2.0F, 2 * test_world::frame);
  w.wait(2);  // walks through the stone
  EXPECT_TRUE(w.get<Scripttigerwater>("/Tiger").walking());
  // The pond is reached at about four seconds; the extra time shows that the tiger has stopped and
  // not merely arrived.
  w.wait(2);
  EXPECT_FALSE(w.get<Scripttigerwater>("/Tiger").walking());
  EXPECT_TRUE(w.get<animator>("/Tiger").get_bool("Drink"));
  float x = w.obj("/Tiger").position().x;
  EXPECT_NEAR(x, 4.0F, 2 * test_world::frame);  // boxes touch one unit short of the pond
  w.wait(3);
  EXPECT_EQ(w.obj("/Tiger").position().x, x);
}

TEST(WorldBehaviours, TextureChangeDressesTheSelectedSkin) {
  struct row {
    int skin;
    std::string material;
  };
  // Skins count from 1, so 1 and 3 pick the first and last of the three materials. 0 and 4 lie
  // just outside the list and must leave the mesh as it was.
  for (const row& r : {row{1, "wolf1"}, row{3, "wolf3"}, row{0, "plain"}, row{4, "plain"}}) {
    SCOPED_TRACE(r.skin);
    test_world w;
    // The choice is stored before the scene loads, because the component takes it from the profile
    // when it starts.
    profile(w.store).set(keys::SelectedBus, r.skin);
    scene_builder b;
    auto& body =
        b.object("Player").add("TextureChangeScript", {{"mat", {"wolf1", "wolf2", "wolf3"}}});
    body.child("Mesh").add("Visual", {{"material", "plain"}});
    w.load(b);
    w.frames(1);
    EXPECT_EQ(w.get<visual>("/Player/Mesh").material, r.material);
  }
}

TEST(WorldBehaviours, TextureOffsetFollowsGameTime) {
  test_world w;
  scene_builder b;
  b.object("River").add("Visual").add("textureoffset");
  w.load(b);
  w.frames(1);
  EXPECT_NEAR(w.get<visual>("/River").texture_offset.x, -w.eng.time() * 0.5, 1e-5);
  // Only the rest of the two seconds is waited, so the clock lands on 2 and the offset on -2 * 0.5
  // = -1.
  w.wait(2 - w.eng.time());
  EXPECT_NEAR(w.eng.time(), 2.0, 1e-6);
  EXPECT_NEAR(w.get<visual>("/River").texture_offset.x, -1.0F, 1e-4);
  EXPECT_EQ(w.get<visual>("/River").texture_offset.y, 0);
}

struct water_listener {
  int calls = 0;
  float seen_x = -1;
  // Optional and not owned; when it is null, calls are counted but no position is taken.
  scene_object* watched = nullptr;
  void On() {
    ++calls;
    if (watched) seen_x = watched->position().x;
  }
};

TEST(WorldBehaviours, WaterEventRaisedOncePerFrameAfterUpdates) {
  test_world w;
  scene_builder b;
  b.object("Water").add("WaterHandlerScript");
  b.object("Walker").rotation({0, 90, 0}).add("Scripttigerwater");
  w.load(b);
  water_listener l;
  l.watched = &w.obj("/Walker");
  // The event is a static of the class and holds a pointer to the local listener, so it must be
  // removed before the test ends or a later frame would call into a dead object.
  WaterHandlerScript::Water.add<&water_listener::On>(&l);
  w.frames(5);
  WaterHandlerScript::Water.remove<&water_listener::On>(&l);
  EXPECT_EQ(l.calls, 5);
  // An event raised before the updates would have seen the walker one frame's step behind.
  EXPECT_FLOAT_EQ(l.seen_x, w.obj("/Walker").position().x);  // this frame's walk already done
  w.frames(2);
  EXPECT_EQ(l.calls, 5);
}

TEST(WorldBehaviours, CameraTurnsThenFliesAlongItsNewForward) {
  test_world w;
  scene_builder b;
  b.object("Cam").add("CameraMove");
  w.load(b);
  w.eng.input().set_raw("Mouse X", 30);  // 90 degrees of yaw in one frame
  w.frames(1);
  // The mouse value stays until it is changed, so without this the camera would go on turning 90
  // degrees a frame.
  w.eng.input().set_raw("Mouse X", 0);
  w.eng.input().set_raw("Vertical", 1);
  w.frames(60);
  vec3 p = w.obj("/Cam").position();
  EXPECT_NEAR(p.x, 20.0F, 0.5F);  // a second at 20 units per second, facing +x
  EXPECT_NEAR(p.z, 0.0F, 1e-3F);
  w.eng.input().set_raw("Vertical", 0);
  w.eng.input().set_raw("Mouse Y", 10);  // 30 degrees of pitch: nose up
  w.frames(1);
  // A pitch of 30 degrees gives the forward vector a height of sin 30 = 0.5; the limit leaves a
  // little room for rounding.
  EXPECT_GT(w.obj("/Cam").forward().y, 0.49F);
}

}  // namespace
}  // namespace prowl::testing
