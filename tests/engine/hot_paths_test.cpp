// The engine's fast paths give the same answers as the plain ways they replace: cached world
// poses, events with many subscribers coming and going, calls due together, crowded contacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "engine/animator.h"
#include "engine/event.h"
#include "engine/physics.h"
#include "engine/scene_builder.h"
#include "probe.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

struct HotPaths : ::testing::Test {
  test_world w{probe_types()};
  std::vector<std::string> journal;
  void SetUp() override { probe::journal = &journal; }
  void TearDown() override { probe::journal = nullptr; }
  scene_object& at(std::string_view p) { return *w.eng.active_scene().find(p); }
};

// The world pose folded from the root down on every call, with no cache.
world_pose fold(const scene_object& o) {
  if (!o.parent()) return {o.local_position(), o.local_rotation(), o.local_scale()};
  world_pose p = fold(*o.parent());
  return {p.position + p.rotation.rotate(scale_each(p.scale, o.local_position())),
          p.rotation * o.local_rotation(), scale_each(p.scale, o.local_scale())};
}

void expect_pose(const scene_object& o, const char* after) {
  const world_pose want = fold(o), got = o.pose();
  for (auto [g, e] : {std::pair{got.position, want.position}, std::pair{got.scale, want.scale}}) {
    EXPECT_NEAR(g.x, e.x, 1e-4F) << after;
    EXPECT_NEAR(g.y, e.y, 1e-4F) << after;
    EXPECT_NEAR(g.z, e.z, 1e-4F) << after;
  }
  EXPECT_NEAR(std::abs(dot({got.rotation.x, got.rotation.y, got.rotation.z},
                           {want.rotation.x, want.rotation.y, want.rotation.z}) +
                       got.rotation.w * want.rotation.w),
              1.0F, 1e-4F)
      << after;
}

TEST_F(HotPaths, CachedWorldPoseFollowsEveryChangeAboveIt) {
  scene_builder b("S");
  b.object("Root")
      .position({10, 0, 0})
      .child("Arm")
      .position({1, 0, 0})
      .child("Hand")
      .position({0, 0, 1});
  b.object("Other").position({0, 3, 0}).rotation({0, 30, 0}).scale(0.5F);
  w.load(b);
  scene_object& root = at("/Root");
  scene_object& hand = at("/Root/Arm/Hand");
  scene_object& other = at("/Other");
  struct change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<change> changes{
      {"root moved",
       [&] {
         root.set_local_position({-4, 2, 7});
       }},
      {"root turned",
       [&] {
         root.set_euler_angles({0, 90, 0});
       }},
      {"root scaled",
       [&] {
         root.set_local_scale({2, 3, 2});
       }},
      {"arm moved in world",
       [&] {
         at("/Root/Arm").set_position({5, 5, 5});
       }},
      {"arm under another parent", [&] { at("/Root/Arm").set_parent(&other); }},
      {"that parent moved",
       [&] {
         other.set_local_position({1, 1, 1});
       }},
      {"hand itself turned",
       [&] {
         hand.set_rotation(quat::from_euler({0, 45, 0}));
       }},
      {"arm back to a root", [&] { at("/Other/Arm").set_parent(nullptr); }},
      {"the same value written again", [&] { root.set_local_position(root.local_position()); }},
  };
  for (const auto& c : changes) {
    (void)hand.pose();  // warm the cache before each change
    c.apply();
    expect_pose(hand, c.what);
  }
  // A destroyed object is detached: its pose is its own again, and its child's follows.
  scene_object& arm = *hand.parent();
  other.set_local_position({9, 9, 9});
  arm.set_parent(&other);
  (void)hand.pose();
  w.eng.active_scene().destroy(other);
  expect_pose(hand, "its grandparent destroyed");
  EXPECT_EQ(other.position(), other.local_position());
}

struct counted {
  std::vector<int>* out;
  int id;
  void on() { out->push_back(id); }
};

TEST(EventChurn, ManyAddsAndRemovesKeepTheOrderOfWhatIsLeft) {
  // Against a plain list with the same rules: calls in the order added, a removal takes the last
  // matching entry, a duplicate is called twice. Few callbacks removed at random (many
  // duplicates), and many removed mostly oldest first (the way a scene unloads, with the odd
  // duplicate and the odd one removed out of turn).
  struct pattern {
    int callbacks, rounds;
    bool oldest_first;
  };
  for (pattern pat : {pattern{40, 400, false}, pattern{400, 3000, true}}) {
    SCOPED_TRACE(pat.oldest_first ? "oldest first" : "at random");
    std::vector<int> out;
    std::vector<counted> pool;
    for (int i = 0; i < pat.callbacks; ++i) pool.push_back({&out, i});
    event<> ev;
    std::vector<int> model;
    std::mt19937 rng(7);
    for (int round = 0; round < pat.rounds; ++round) {
      int who = static_cast<int>(rng() % pool.size());
      if (rng() % 3 != 0) {
        ev.add<&counted::on>(&pool[static_cast<std::size_t>(who)]);
        model.push_back(who);
      } else {
        if (pat.oldest_first && !model.empty() && rng() % 5 != 0) who = model.front();
        ev.remove<&counted::on>(&pool[static_cast<std::size_t>(who)]);
        auto it = std::find(model.rbegin(), model.rend(), who);
        if (it != model.rend()) model.erase(std::next(it).base());
      }
      if (round % 25 == 0 || round == pat.rounds - 1) {
        out.clear();
        ev.raise();
        ASSERT_EQ(out, model) << "round " << round;
        ASSERT_EQ(ev.size(), model.size());
      }
    }
    // Removing all of them one by one, newest first and then oldest first, empties it.
    const std::size_t half = model.size() / 2;
    for (std::size_t i = model.size(); i-- > half;)
      ev.remove<&counted::on>(&pool[static_cast<std::size_t>(model[i])]);
    for (std::size_t i = 0; i < half; ++i)
      ev.remove<&counted::on>(&pool[static_cast<std::size_t>(model[i])]);
    EXPECT_TRUE(ev.empty());
    out.clear();
    ev.raise();
    EXPECT_TRUE(out.empty());
    // And it takes callbacks again afterwards.
    ev.add<&counted::on>(&pool[0]);
    ev.raise();
    EXPECT_EQ(out, std::vector<int>{0});
  }
}

TEST_F(HotPaths, CallsDueTogetherRunEarliestFirstThenInTheOrderMade) {
  scene_builder b("S");
  for (int i = 0; i < 60; ++i)
    b.object("P" + std::to_string(i)).add("Probe", {{"label", std::to_string(i)}});
  w.load(b);
  w.frames(1);
  journal.clear();
  // Delays from a few shared values, all due within the next frame, made in a shuffled order.
  std::vector<int> ids(60);
  std::iota(ids.begin(), ids.end(), 0);
  std::shuffle(ids.begin(), ids.end(), std::mt19937(3));
  std::vector<std::pair<float, int>> made;
  for (int id : ids) {
    float delay = 0.002F * static_cast<float>(id % 5);
    at("/P" + std::to_string(id)).get_component<probe>()->invoke("Ping", delay);
    made.push_back({delay, id});
  }
  // One cancelled among them.
  at("/P7").get_component<probe>()->cancel_invoke("Ping");
  std::erase_if(made, [](auto& m) { return m.second == 7; });
  std::stable_sort(made.begin(), made.end(), [](auto& x, auto& y) { return x.first < y.first; });
  std::vector<std::string> want;
  for (auto& [d, id] : made) want.push_back(std::to_string(id) + ":ping");
  w.frames(1);
  EXPECT_EQ(journal, want);
}

TEST_F(HotPaths, CrowdedCellReportsEveryPairWithATriggerAndNoneWithout) {
  // Twelve boxes on one spot: three triggers, nine plain. Pairs that can report: the three
  // among the triggers and the 27 of a trigger with a plain box; the 36 plain pairs never.
  scene_builder b("S");
  for (int i = 0; i < 12; ++i)
    b.object("C" + std::to_string(i))
        .position({0.01F * static_cast<float>(i), 0, 0})
        .add("Collider", {{"size", {1, 1, 1}}, {"is_trigger", i < 3}})
        .add("Probe", {{"label", "c" + std::to_string(i)}});
  b.object("Away").position({100, 0, 0}).add("Collider");
  w.load(b);
  w.frames(1);
  EXPECT_EQ(w.eng.contacts().contact_count(), 30U);
  const auto enters = std::count_if(journal.begin(), journal.end(), [](const std::string& j) {
    return j.find(":enter:") != std::string::npos;
  });
  EXPECT_EQ(enters, 60) << "each pair told to both sides";
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "c5:enter:C6"), 0) << "two plain boxes";
  // All of them gone at once: the pairs end without a report, and nothing is left over.
  journal.clear();
  for (int i = 0; i < 12; ++i) at("/C" + std::to_string(i)).set_active(false);
  w.frames(1);
  EXPECT_EQ(w.eng.contacts().contact_count(), 0U);
}

TEST(AnimatorFlags, ANameIsOneNumberEverywhereAndReadsBackEitherWay) {
  const animator::flag_id running = animator::flag("Running"), hiding = animator::flag("Hiding");
  EXPECT_EQ(animator::flag("Running"), running);
  EXPECT_NE(running, hiding);
  animator a, b;
  a.set_bool("Running", true);
  b.set_bool(running, true);
  a.set_bool(hiding, false);
  EXPECT_TRUE(a.get_bool(running));
  EXPECT_TRUE(b.get_bool("Running"));
  EXPECT_FALSE(a.get_bool("Hiding"));
  EXPECT_FALSE(b.get_bool(hiding)) << "never set reads off";
  EXPECT_EQ(a.flags(),
            (std::map<std::string, bool, std::less<>>{{"Hiding", false}, {"Running", true}}));
  EXPECT_EQ(b.flags().size(), 1U);
}

}  // namespace
}  // namespace prowl::testing
