// The per-level rules: scale, briefing, camera, what play start and completion switch, and the
// splash delay, checked for every one of the twenty levels against the fixture's level roots.
#include <gtest/gtest.h>

#include <map>

#include "engine/minimap.h"
#include "engine/orbit_camera.h"
#include "gameplay_test_util.h"

namespace prowl::testing {
namespace {

namespace p = gameplay_paths;

// Paths starting with '#' are below the level root; others are scene paths.
using path_list = std::vector<std::string>;

struct level_row {
  int level;
  float scale;  // 0: the scene's own scale
  bool story;   // the black story screen instead of the objective dialog
  bool cam;     // plays with cam (else cam2)
  bool moves;   // Move is raised in play
  path_list play_on, play_off, markers, comp_on, comp_off;
  double splash;
};

path_list sweep(int k) {
  // The fixture used below has two holders per level.
  return {"#1", "#1/#0/#0/#" + std::to_string(k), "#1/#1/#0/#" + std::to_string(k)};
}
const path_list sweep_markers{"#1/#0/#0", "#1/#1/#0"};
const path_list m2{"/Cheetahlevel2/M0/#0/#0", "/Cheetahlevel2/M0/#1", "/Cheetahlevel2/M1/#0/#0",
                   "/Cheetahlevel2/M1/#1"};
const path_list m3{"/Cheetahlevel3", "/Cheetahlevel3/#0/#0", "/Cheetahlevel3/#1", "#2/#1"};

std::vector<level_row> rows() {
  std::vector<level_row> r{
      {1, 0, true, false, true, {}, {}, {}, {}, {}, 1},
      {2, 0.6F, true, false, true, m2, {"#0"}, {"#1"}, {"#2"}, {"/family2"}, 1},
      {3, 0.7F, true, false, true, m3, {"#0"}, {"#2"}, {}, {"#2", "/Cheetahlevel3/#1"}, 1},
      {4, 0.8F, true, false, true, sweep(2), {"#0"}, sweep_markers, {}, {"#1", "#2"}, 1},
      {5, 1, false, false, true, {"#1", "#1/#0"}, {"#0"}, {}, {}, {"#1/#0"}, 1},
      {6,
       1,
       false,
       true,
       true,
       sweep(4),
       {"#0"},
       sweep_markers,
       {"#3"},
       {"#1", "#2", "/Player"},
       5},
      {7,
       1,
       false,
       true,
       false,
       {"#1", "#1/#1"},
       {"#0"},
       {"#1"},
       {"#2"},
       {"/Family", "/Player"},
       5},
      {8, 1, false, true, true, {"#1", "#2/#1"}, {"#0"}, {"#2"}, {}, {}, 5},
      {9,
       1,
       false,
       true,
       true,
       sweep(2),
       {"#0"},
       sweep_markers,
       {"#3"},
       {"#1", "#2", "/Player"},
       5},
      {10, 1, false, true, true, sweep(2), {"#0"}, sweep_markers, {}, {}, 1},
      {11, 1, false, true, true, {"#1"}, {"#0"}, {"#1/#0"}, {}, {}, 1},
      {12, 1, false, true, true, sweep(4), {"#0"}, sweep_markers, {}, {}, 1},
      {13, 1, false, true, true, {"#1/#1"}, {"#0"}, {"#1/#0"}, {}, {}, 1},
      {14, 1, false, true, true, {"#2/#0"}, {"#0"}, {"#2"}, {}, {}, 1},
  };
  for (int n = 15; n <= 19; ++n)
    r.push_back({n, 1, false, true, true, sweep(2), {"#0"}, sweep_markers, {}, {}, 1});
  r.push_back({20, 1, false, true, true, {"#1", "#2/#1"}, {"#0"}, {"#2"}, {}, {}, 1});
  return r;
}

// Active flags and marker states of everything a level's rules may touch.
struct snapshot {
  std::map<std::string, bool> active;
  std::map<std::string, bool> marker;
};

snapshot take(test_world& w, int level) {
  snapshot s;
  const std::string root = p::level(level);
  std::vector<scene_object*> stack;
  for (const std::string& scope :
       {root, std::string("/Family"), std::string("/family2"), std::string("/Cheetahlevel2"),
        std::string("/Cheetahlevel3"), std::string("/Player")})
    stack.push_back(&w.obj(scope));
  while (!stack.empty()) {
    scene_object* o = stack.back();
    stack.pop_back();
    s.active[o->path()] = o->active_self();
    if (auto* m = o->get_component<minimap_marker>()) s.marker[o->path()] = m->enabled();
    for (auto* c : o->children()) stack.push_back(c);
  }
  return s;
}

std::string resolve(test_world& w, int level, const std::string& rel) {
  std::string full = rel[0] == '#' ? p::level(level, rel) : rel;
  return w.obj(full).path();
}

// Everything listed holds its new state; everything else is as before.
void expect_changes(test_world& w, int level, const snapshot& before, const path_list& on,
                    const path_list& off, const path_list& markers) {
  std::map<std::string, bool> want_active = before.active;
  for (auto& r : on) want_active[resolve(w, level, r)] = true;
  for (auto& r : off) want_active[resolve(w, level, r)] = false;
  std::map<std::string, bool> want_marker = before.marker;
  for (auto& r : markers) want_marker[resolve(w, level, r)] = true;
  snapshot now = take(w, level);
  for (auto& [path, on_now] : now.active) EXPECT_EQ(on_now, want_active[path]) << path;
  for (auto& [path, on_now] : now.marker) EXPECT_EQ(on_now, want_marker[path]) << "marker " << path;
}

TEST(GameplayCatalogue, EveryLevelFollowsItsRow) {
  for (const level_row& r : rows()) {
    SCOPED_TRACE("level " + std::to_string(r.level));
    test_world w;
    profile(w.store).set(keys::ENV, 2);  // no snow, so the lists hold only the level's own actions
    gameplay_fixture_options opt;
    opt.targets = std::vector<int>(20, 2);
    opt.holders_active = false;  // so that switching a holder on shows
    auto& c = start_level(w, r.level, opt);

    // Set-up.
    EXPECT_EQ(c.current_level(), r.level);
    EXPECT_TRUE(w.active(p::level(r.level)));
    EXPECT_EQ(w.obj(p::player).local_scale,
              (r.scale == 0 ? vec3{1.5F, 1.5F, 1.5F} : vec3{r.scale, r.scale, r.scale}));
    EXPECT_EQ(w.active(p::black_screen), r.story);
    EXPECT_EQ(w.active(p::objective_dialog), !r.story);
    EXPECT_EQ(w.text(p::objective_text), "Objective " + std::to_string(r.level));
    EXPECT_EQ(w.text(p::screen_text), r.level <= 5 ? "Story " + std::to_string(r.level) : "");
    EXPECT_EQ(c.LevelWiseTotalKillCount, 2);
    EXPECT_EQ(w.text(p::target_count), "0 / 2");
    const vec3 pose{10.0F * static_cast<float>(r.level), 0, 0};
    EXPECT_NEAR(distance(w.obj(p::player).position(), pose), 0, 1e-4);

    // Play start.
    snapshot before = take(w, r.level);
    move_counter moves;
    begin_play(w);
    EXPECT_EQ(w.obj(p::cam).active_self(), r.cam);
    EXPECT_EQ(w.obj(p::cam2).active_self(), !r.cam);
    EXPECT_FALSE(w.active(p::snow));
    expect_changes(w, r.level, before, r.play_on, r.play_off, r.markers);
    w.frames(3);
    EXPECT_EQ(moves.raises, r.moves ? 3 : 0);

    // Completion.
    before = take(w, r.level);
    w.eng.call(c, "Comp");
    expect_changes(w, r.level, before, r.comp_on, r.comp_off, {});
    w.wait(r.splash - 0.1);
    EXPECT_FALSE(w.active(p::complete_splash));
    w.wait(0.2);
    EXPECT_TRUE(w.active(p::complete_splash));
  }
}

TEST(GameplayCatalogue, OrbitCameraTakesThePlayersStartHeading) {
  test_world w;
  start_level(w, 8);  // pose yaw 120 degrees
  EXPECT_NEAR(w.get<orbit_camera>(p::cam).horizontal_angle, 120, 1e-3);
  EXPECT_NEAR(w.get<orbit_camera>(p::cam2).horizontal_angle, 120, 1e-3);
}

TEST(GameplayCatalogue, FamiliesStartWhereTheirLevelsSayAtSetUp) {
  {
    test_world w;
    start_level(w, 2);
    EXPECT_TRUE(w.obj(p::family2).active_self());
    EXPECT_EQ(w.obj(p::family2).position(), (vec3{5, 0, 5}));
    EXPECT_FALSE(w.obj(p::family).active_self());
  }
  {
    test_world w;
    start_level(w, 7);
    EXPECT_TRUE(w.obj(p::family).active_self());
    EXPECT_NEAR(distance(w.obj(p::family).position(), vec3{70, 0, 0}), 0, 1e-4);
    EXPECT_FALSE(w.obj(p::family2).active_self());
  }
}

TEST(GameplayCatalogue, TargetSweepWithThreeHolders) {
  test_world w;
  gameplay_fixture_options opt;
  opt.targets = std::vector<int>(20, 1);
  opt.targets[3] = 3;
  auto& c = start_level(w, 4, opt);
  EXPECT_EQ(c.LevelWiseTotalKillCount, 3);
  EXPECT_EQ(w.text(p::target_count), "0 / 3");
  begin_play(w);
  for (int d = 0; d < 3; ++d) {
    std::string target = "#1/#" + std::to_string(d) + "/#0";
    EXPECT_TRUE(w.get<minimap_marker>(p::level(4, target)).visible()) << d;
    EXPECT_TRUE(w.active(p::level(4, target + "/#2"))) << d;
    EXPECT_FALSE(w.obj(p::level(4, target + "/#4")).active_self()) << d;
  }
  // Kills to the target complete the level 2 seconds after the last one.
  c.UpdateKillCount(1);
  c.UpdateKillCount(1);
  w.wait(3);
  EXPECT_FALSE(c.is_invoking("Comp"));
  EXPECT_EQ(sounds_played(w, p::sound("CompleteSound")), 0);
  c.UpdateKillCount(1);
  EXPECT_EQ(w.text(p::target_count), "3 / 3");
  w.wait(1.9);
  EXPECT_EQ(sounds_played(w, p::sound("CompleteSound")), 0);
  w.wait(0.2);
  EXPECT_EQ(sounds_played(w, p::sound("CompleteSound")), 1);
  EXPECT_FALSE(w.obj(p::level(4, "#1")).active_self());
}

TEST(GameplayCatalogue, EmptyTargetGroupCompletesTwoSecondsAfterSetUp) {
  test_world w;
  gameplay_fixture_options opt;
  opt.targets = std::vector<int>(20, 1);
  opt.targets[9] = 0;
  auto& c = start_level(w, 10, opt);
  EXPECT_EQ(w.text(p::target_count), "0 / 0");
  begin_play(w);
  EXPECT_TRUE(w.obj(p::level(10, "#1")).active_self());
  EXPECT_EQ(w.obj(p::level(10, "#1")).child_count(), 0U);
  w.wait(1.9);
  EXPECT_EQ(sounds_played(w, p::sound("CompleteSound")), 0);
  w.wait(0.2);
  EXPECT_EQ(sounds_played(w, p::sound("CompleteSound")), 1);
  w.wait(1);
  EXPECT_TRUE(w.active(p::complete_splash));
  EXPECT_TRUE(c.isGameStart);
}

TEST(GameplayCatalogue, LevelThreeNeverCompletesFromKills) {
  for (int targets : {0, 2}) {
    SCOPED_TRACE(targets);
    test_world w;
    gameplay_fixture_options opt;
    opt.targets = std::vector<int>(20, targets);
    auto& c = start_level(w, 3, opt);
    begin_play(w);
    for (int i = 0; i < targets; ++i) c.UpdateKillCount(1);
    EXPECT_EQ(c.currentKillCount, targets);
    w.wait(10);
    EXPECT_EQ(sounds_played(w, p::sound("CompleteSound")), 0);
    EXPECT_FALSE(w.active(p::complete_splash));
  }
}

}  // namespace
}  // namespace prowl::testing
