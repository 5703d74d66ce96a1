/*
 * Runs the engine core on small scenes built in code and checks its timing and ordering rules. A
 * test describes objects with scene_builder, open() hands the JSON to the engine, and frames()
 * advances it in steps of a sixtieth of a second. Probe components write what happens to them into
 * one shared journal, which the tests compare line by line, clearing it to cut off earlier events.
 * Delays are checked by counting frames, so 60 frames stand for one second at time scale 1.
 * Events, UI values and random numbers are tested directly, without a scene.
 */
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/event.h"
#include "engine/physics.h"
#include "engine/scene_builder.h"
#include "engine/ui.h"
#include "probe.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/link_launcher.h"
#include "services/memory_store.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

using nlohmann::json;

// Each test gets a fresh world. `eng` refers into `w`, so `w` has to be declared before it.
struct EngineTest : ::testing::Test {
  test_world w{probe_types()};
  engine& eng = w.eng;
  std::vector<std::string> journal;

  void SetUp() override { probe::journal = &journal; }
  // Members are destroyed in reverse order, `journal` before `w`, so the static pointer is cleared
  // while both still exist and cannot dangle.
  void TearDown() override { probe::journal = nullptr; }

  // The scene is opened by the index it has just received, the last one, so scenes a test added
  // earlier keep their lower indices.
  void open(const scene_builder& b) {
    eng.add_scene(b.to_json()["name"], b.to_json());
    eng.open_scene(eng.scene_count() - 1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng.step(1.0 / 60.0);
  }
  // The result of find() is dereferenced unchecked, so the path must name an object in the active
  // scene; pr() also needs a Probe on it.
  scene_object& at(std::string_view p) { return *eng.active_scene().find(p); }
  probe& pr(std::string_view p) { return *at(p).get_component<probe>(); }
};

TEST_F(EngineTest, LifecycleRunsInOrderAndFollowsActivation) {
  scene_builder b("S");
  auto& a = b.object("A").add("Probe", {{"label", "a"}});
  a.child("B").add("Probe", {{"label", "b"}});
  a.child("Off").active(false).add("Probe", {{"label", "off"}});
  open(b);
  // Parents come before children, and "off" is absent: an object inactive from the start is not
  // even awakened. No start line appears yet, because start waits for the first frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
  frames(1);
  EXPECT_EQ(journal.back(), "b:start");
  EXPECT_EQ(pr("/A").updates, 1);

  journal.clear();
  at("/A").set_active(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:disable", "b:disable"}));
  EXPECT_FALSE(at("/A/B").active_in_hierarchy());
  EXPECT_TRUE(at("/A/B").active_self());
  frames(3);
  EXPECT_EQ(pr("/A").updates, 1) << "inactive objects get no updates";

  journal.clear();
  at("/A/Off").set_active(true);  // under an inactive parent: nothing runs yet
  EXPECT_TRUE(journal.empty());
  at("/A").set_active(true);
  // Objects already awake are only enabled again, while "off" gets its first awake here, just
  // before its enable.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:enable", "b:enable", "off:awake", "off:enable"}));
  frames(1);
  EXPECT_EQ(journal.back(), "off:start") << "start runs once, only for the newcomer";
}

TEST_F(EngineTest, StartWaitsForAFrameWhileEnabled) {
  scene_builder b("S");
  b.object("A").active(false).add("Probe", {{"label", "a"}});
  open(b);
  frames(1);
  at("/A").set_active(true);
  at("/A").set_active(false);  // on and off between frames: no start
  frames(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:start"), 0);
  at("/A").set_active(true);
  frames(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:start"), 1);
  // Only the last two frames count; the three before them ran while the object was inactive.
  EXPECT_EQ(pr("/A").updates, 2);
  // Types without their own update are not visited each frame; those with one are.
  EXPECT_FALSE(probe_types().find("Text")->has_update);
  EXPECT_TRUE(probe_types().find("Probe")->has_update);
}

TEST_F(EngineTest, ScheduledCallsRunAfterDeactivationAndStopWithDestruction) {
  scene_builder b("S");
  b.object("A").add("Probe");
  b.object("B").add("Probe");
  open(b);
  pr("/A").invoke("Ping", 1.0F);
  pr("/B").invoke("Ping", 1.0F);
  at("/A").set_active(false);
  eng.active_scene().destroy(at("/B"));
  // 59 frames are about 0.983 s, just short of the 1 s delay; the next frame makes it due.
  frames(59);
  EXPECT_EQ(pr("/A").pings, 0);
  frames(1);
  EXPECT_EQ(pr("/A").pings, 1) << "a scheduled call survives deactivation";
  EXPECT_EQ(eng.active_scene().objects()[1]->get_component<probe>()->pings, 0)
      << "destroyed: cancelled";
  // An unknown name is refused when the call is scheduled, not when it falls due.
  EXPECT_THROW(pr("/A").invoke("Nope", 0), std::logic_error);
}

// The typed form schedules the registered operation, so name-based queries and data see it.
TEST_F(EngineTest, TypedDelayedCallsAreTheRegisteredOperations) {
  scene_builder b("S");
  b.object("A").add("Probe");
  open(b);
  probe& p = pr("/A");
  p.invoke<&probe::Ping>(0.5F);
  EXPECT_TRUE(p.is_invoking("Ping"));
  EXPECT_TRUE(p.is_invoking<&probe::Ping>());
  frames(30);
  EXPECT_EQ(p.pings, 1);
  EXPECT_FALSE(p.is_invoking<&probe::Ping>());

  p.invoke<&probe::Ping>(1);
  p.cancel_invoke<&probe::Ping>();
  // 90 frames are 1.5 s, well past the 1 s delay, so a call that was still pending would have
  // shown.
  frames(90);
  EXPECT_EQ(p.pings, 1) << "cancelled";
  EXPECT_THROW(p.invoke<&probe::Unlisted>(0), std::logic_error);
  // The refused call must leave nothing behind in the schedule.
  EXPECT_FALSE(p.is_invoking());
}

TEST_F(EngineTest, ZeroDelayCallRunsOnALaterFrame) {
  scene_builder b("S");
  b.object("A").add("Probe");
  open(b);
  frames(1);
  pr("/A").invoke("Ping", 0);
  EXPECT_EQ(pr("/A").pings, 0);
  frames(1);
  EXPECT_EQ(pr("/A").pings, 1);
}

TEST_F(EngineTest, SequencesWaitInGameTimeAndStopOnDeactivation) {
  scene_builder b("S");
  b.object("A").add("Probe");
  b.object("B").add("Probe", {{"label", "b"}});
  open(b);
  frames(1);
  journal.clear();
  eng.start_sequence(pr("/A"), pr("/A").steps(8.0));
  eng.start_sequence(pr("/B"), pr("/B").steps(6.0));
  // A sequence runs up to its first wait inside start_sequence, so both first steps are logged
  // before another frame passes.
  EXPECT_EQ(journal, (std::vector<std::string>{"p:step1", "b:step1"}));
  frames(479);
  EXPECT_EQ(journal.size(), 3U);  // b:step2 at 6 s
  frames(1);
  EXPECT_EQ(journal.back(), "p:step2") << "an 8 s wait ends on the 480th frame";
  at("/B").set_active(false);  // b was waiting for step3
  // 10 s more let p's second 8 s wait end, at 16 s in all. b's would have ended at 12 s, so its
  // missing step3 shows that deactivation stopped the sequence.
  frames(600);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:step3"), 0);
  EXPECT_EQ(journal.back(), "p:step3");
  EXPECT_EQ(eng.running_sequences(pr("/B")), 0U);
}

TEST_F(EngineTest, TimeScaleZeroHoldsCallsAndSequences) {
  scene_builder b("S");
  b.object("A").add("Probe");
  open(b);
  frames(1);
  journal.clear();
  pr("/A").invoke("Ping", 0.5F);
  eng.start_sequence(pr("/A"), pr("/A").steps(0.5));
  eng.set_time_scale(0);
  // 300 frames would be 5 s at normal scale, ten times the 0.5 s both waits need.
  frames(300);
  EXPECT_EQ(pr("/A").pings, 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"p:step1"}));
  EXPECT_EQ(eng.delta_time(), 0.0F);
  eng.set_time_scale(1);
  // The held waits still need their full 0.5 s, 30 frames; 31 go just past it.
  frames(31);
  EXPECT_EQ(pr("/A").pings, 1);
  EXPECT_EQ(journal.back(), "p:step2");
}

// A subscriber that changes the event while being called. `drop` is removed through `ev`, so
// setting it requires `ev` as well; only id 1 subscribes itself again.
struct listener {
  std::vector<int>* out;
  int id;
  event<>* ev = nullptr;
  listener* drop = nullptr;
  void on() {
    out->push_back(id);
    if (drop) ev->remove<&listener::on>(drop);
    if (ev && id == 1) ev->add<&listener::on>(this);  // subscribing during a raise
  }
};

TEST(Event, RaisesInOrderAndDefersChangesMadeDuringARaise) {
  event<> ev;
  std::vector<int> out;
  listener a{&out, 1, &ev}, b{&out, 2, &ev}, c{&out, 3};
  b.drop = &c;
  ev.add<&listener::on>(&a);
  ev.add<&listener::on>(&b);
  ev.add<&listener::on>(&c);
  ev.raise();
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3})) << "changes wait for the next raise";
  out.clear();
  // Both changes are switched off so that the second raise shows just the list the first one left:
  // a, b, a.
  b.drop = nullptr;
  a.ev = nullptr;
  ev.raise();
  EXPECT_EQ(out, (std::vector<int>{1, 2, 1})) << "c removed, a added twice";
}

// Subscriptions count: one removal takes away one of two, whether or not a raise is under way.
TEST(Event, ACallbackAddedTwiceAndRemovedOnceIsCalledOnce) {
  event<> ev;
  std::vector<int> out;
  // Id 7 and a null `ev` keep a from subscribing itself again, so only the test and b change the
  // list.
  listener a{&out, 7}, b{&out, 2, &ev};
  ev.add<&listener::on>(&a);
  ev.add<&listener::on>(&a);
  ev.remove<&listener::on>(&a);
  ev.raise();
  EXPECT_EQ(out, (std::vector<int>{7}));

  ev.add<&listener::on>(&a);
  ev.add<&listener::on>(&b);
  b.drop = &a;  // removes one of a's two during the raise
  out.clear();
  ev.raise();
  b.drop = nullptr;
  // The output of the raise that made the removal is dropped; only the list it leaves, one a and
  // then b, is checked.
  out.clear();
  ev.raise();
  EXPECT_EQ(out, (std::vector<int>{7, 2}));
  EXPECT_EQ(ev.size(), 2U);
}

TEST_F(EngineTest, TriggerEntryAndExitOncePerPair) {
  scene_builder b("S");
  b.object("Zone")
      .position({0, 0, 0})
      .add("Collider", {{"size", {2, 2, 2}}})
      .add("Probe", {{"label", "zone"}});
  b.object("Cat")
      .position({10, 0, 0})
      .add("Collider", {{"size", {1, 1, 1}}, {"is_trigger", false}})
      .add("Probe", {{"label", "cat"}});
  b.object("Far").position({50, 0, 0}).add("Collider", {{"size", {1, 1, 1}}});
  open(b);
  frames(2);
  // The first frames log lifecycle lines such as start; clearing them leaves only contacts to
  // compare.
  journal.clear();
  frames(2);
  EXPECT_TRUE(journal.empty());
  at("/Cat").set_position({0.5F, 0, 0});
  // The overlap lasts three frames, yet each side hears of the entry once.
  frames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"zone:enter:Cat", "cat:enter:Zone"}));
  journal.clear();
  at("/Cat").set_position({20, 0, 0});
  frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"zone:exit:Cat", "cat:exit:Zone"}));
  journal.clear();
  // Disabled before the move, so the cat arrives inside the zone without a collider taking part.
  at("/Cat").get_component<collider>()->set_enabled(false);
  at("/Cat").set_position({0, 0, 0});
  frames(2);
  EXPECT_TRUE(journal.empty()) << "a disabled collider takes part in nothing";
}

TEST_F(EngineTest, SceneLoadsTakeEffectAtTheEndOfTheFrame) {
  scene_builder one("One");
  one.object("A").add("Probe", {{"label", "one"}});
  scene_builder two("Two");
  two.object("B").add("Probe", {{"label", "two"}});
  // Added before open(one), so "Two" has index 0, the build index checked after the reload.
  eng.add_scene("Two", two.to_json());
  open(one);  // index 1
  frames(1);
  journal.clear();
  eng.load_scene("Two");
  EXPECT_EQ(eng.active_scene().name(), "One");
  frames(1);
  EXPECT_EQ(eng.active_scene().name(), "Two");
  // The old scene is disabled and destroyed before the new one awakes, and the new one's start
  // waits for a later frame.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"one:disable", "one:destroy", "two:awake", "two:enable"}));
  eng.reload_scene();
  frames(1);
  EXPECT_EQ(eng.active_scene().build_index(), 0);
  EXPECT_EQ(eng.active_scene().find("/B")->get_component<probe>()->updates, 0) << "a fresh copy";
}

TEST_F(EngineTest, InstantiateCopiesTheSubtreeAndRemapsReferences) {
  scene_builder b("S");
  auto& t = b.object("Template").active(false);
  // The target is an absolute path into the template, so a copy that kept it unchanged would
  // switch off the template's own part.
  t.add("Button", {{"on_click", {{{"target", "/Template/Part"}, {"set_active", false}}}}});
  t.child("Part");
  open(b);
  scene_object& copy = eng.active_scene().instantiate(at("/Template"), nullptr);
  // The copy takes over the template's inactive state and has to be activated before it can be
  // clicked.
  EXPECT_FALSE(copy.active_self());
  copy.set_active(true);
  ASSERT_EQ(copy.child_count(), 1U);
  auto* btn = copy.get_component<button>();
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->on_click[0].object, copy.child(0));
  EXPECT_TRUE(eng.click(copy));
  EXPECT_FALSE(copy.child(0)->active_self());
  EXPECT_TRUE(at("/Template/Part").active_self());
}

TEST_F(EngineTest, ButtonsRunBindingsInOrderAndRefuseWhenDisabled) {
  scene_builder b("S");
  b.object("Target").add("Probe");
  b.object("Panel");
  b.object("Btn").add("Button",
                      {{"on_click",
                        {{{"target", "/Target"}, {"component", "Probe"}, {"op", "Add"}, {"arg", 5}},
                         {{"target", "/Panel"}, {"set_active", false}}}}});
  open(b);
  EXPECT_TRUE(eng.click(at("/Btn")));
  EXPECT_EQ(pr("/Target").pings, 5);
  EXPECT_FALSE(at("/Panel").active_self());
  at("/Btn").get_component<button>()->interactable = false;
  // A refused click returns false and runs no binding, so the count stays at 5 instead of reaching
  // 10.
  EXPECT_FALSE(eng.click(at("/Btn")));
  EXPECT_EQ(pr("/Target").pings, 5);
}

TEST(Ui, BarFillStaysInRangeAndInputKeepsItsLimit) {
  bar_image img;
  img.set_fill(1.7F);
  EXPECT_EQ(img.fill(), 1.0F);
  img.set_fill(-3);
  EXPECT_EQ(img.fill(), 0.0F);
  input_field f;
  f.character_limit = 3;
  f.set_text("Gepärd");
  EXPECT_EQ(f.text, "Gep");
  // The limit counts characters, not bytes: "ë" takes two bytes in UTF-8, and a cut after three
  // bytes would split it.
  f.set_text("Zoë!");
  EXPECT_EQ(f.text, "Zoë");
}

TEST(Random, SameSeedSameNumbersAndRangeIsHalfOpen) {
  random_source a(7), b(7);
  std::vector<int> seen;
  // Both sources draw once per pass, which keeps the two equal seeds in step.
  for (int i = 0; i < 200; ++i) {
    int v = a.range(80, 100);
    EXPECT_EQ(v, b.range(80, 100));
    EXPECT_GE(v, 80);
    EXPECT_LT(v, 100);
    seen.push_back(v);
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 99) > 0, true);
  // The generator's own arithmetic: these numbers hold with every standard library.
  random_source c(42);
  std::vector<int> first;
  for (int i = 0; i < 5; ++i) first.push_back(c.range(0, 1000));
  EXPECT_EQ(first, (std::vector<int>{926, 209, 435, 755, 957}));
  // An empty range gives its lower bound.
  EXPECT_EQ(random_source(3).range(5, 5), 5);
}

}  // namespace
}  // namespace prowl::testing

namespace prowl::testing {
namespace {

TEST_F(EngineTest, WorldTransformsComposeThroughRotatedScaledParents) {
  scene_builder b("S");
  b.object("Root")
      .position({10, 0, 0})
      .rotation({0, 90, 0})
      .scale(2.0F)
      .child("Arm")
      .position({1, 0, 0})
      .child("Hand")
      .position({0, 0, 1});
  open(b);
  scene_object& hand = at("/Root/Arm/Hand");
  // Yaw 90 turns +x into -z and +z into +x; the parent's scale doubles the offsets.
  vec3 p = hand.position();
  EXPECT_NEAR(p.x, 12.0F, 1e-4F);
  EXPECT_NEAR(p.z, -2.0F, 1e-4F);
  EXPECT_NEAR(hand.euler_angles().y, 90.0F, 1e-3F);
  EXPECT_FLOAT_EQ(hand.lossy_scale().x, 2.0F);
  hand.set_position({0, 5, 0});
  vec3 back = hand.position();
  EXPECT_NEAR(back.x, 0.0F, 1e-4F);
  EXPECT_NEAR(back.y, 5.0F, 1e-4F);
  EXPECT_NEAR(back.z, 0.0F, 1e-4F);
  hand.set_euler_angles({0, 45, 0});
  EXPECT_NEAR(hand.euler_angles().y, 45.0F, 1e-3F);
  // World yaw 45 under a parent turned by 90 leaves a local yaw of -45, reported as 315.
  EXPECT_NEAR(hand.local_rotation().to_euler().y, 315.0F, 1e-3F);
}

}  // namespace
}  // namespace prowl::testing

namespace prowl::testing {
namespace {

// Flags are read at the animator's step: off and on again within a frame keeps the clip where it
// is; off at a step starts it over.
TEST(Animator, FlagsAreReadAtItsStep) {
  test_world w{probe_types()};
  scene_builder b("S");
  b.object("A").add("Animator",
                    {{"clips", {{{"name", "Fight"}, {"flag", "Fighting"}, {"length", 1.0}}}}});
  w.load(b);
  auto& a = w.get<animator>("/A");
  a.set_bool("Fighting", true);
  // The flag is on at each of the 30 steps, so the clip reaches 30/60 = 0.5 s despite the
  // toggling.
  for (int i = 0; i < 30; ++i) {
    a.set_bool("Fighting", false);
    a.set_bool("Fighting", true);
    w.frames(1);
  }
  EXPECT_NEAR(a.clips[0].time, 0.5F, 1e-3F);
  a.set_bool("Fighting", false);
  // This step sees the flag off, which is what rewinds the clip; setting the flag again does not
  // advance it until the next step.
  w.frames(1);
  a.set_bool("Fighting", true);
  EXPECT_EQ(a.clips[0].time, 0.0F);
  w.frames(1);
  EXPECT_NEAR(a.clips[0].time, 1.0F / 60.0F, 1e-4F);
}

}  // namespace
}  // namespace prowl::testing
