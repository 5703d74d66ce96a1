// The level table as the controller plays it: scale, briefing, camera, what play start and
// completion switch, and the splash delay, for every row against the fixture's level roots.
#include <gtest/gtest.h>

#include <map>

#include "engine/minimap.h"
#include "engine/orbit_camera.h"
#include "gameplay/level_rules.h"
#include "gameplay_test_util.h"
#include "profile/counts.h"

namespace prowl::testing {
namespace {

namespace p = gameplay_paths;

// Paths starting with '#' are below the level root; others are scene paths.
using path_list = std::vector<std::string>;

// A level's row as the fixture's objects: what play start and completion switch.
struct level_row {
  // A reference, so a row is usable only while the table entry it was built from exists.
  const level_rules::level_rule& rule;
  path_list play_on, play_off, markers, comp_on, comp_off;
};

// Joins child indexes into the relative form the lists use: {0, 2} gives "#0/#2". An empty path
// gives an empty string, which callers have to handle when they add separators.
std::string below(const std::vector<std::size_t>& path) {
  std::string s;
  for (std::size_t i : path) s += (s.empty() ? "#" : "/#") + std::to_string(i);
  return s;
}

// The fixture's objects one step names; it has two target holders per level and two cubs.
path_list objects_of(const level_rules::step& st) {
  using level_rules::anchor;
  // The tail carries its own leading slash, so a step without a path names the anchor object
  // itself and not a child with an empty name.
  const std::string tail = st.path.empty() ? "" : "/" + below(st.path);
  switch (st.where) {
    case anchor::level:
      // A sweep runs over the targets, so one step becomes one path per holder: path {2} gives
      // "#1/#0/#0/#2" and "#1/#1/#0/#2". A scene with another number of holders would not match
      // this list.
      if (st.what == level_rules::action::sweep)
        return {"#1/#0/#0/" + below(st.path), "#1/#1/#0/" + below(st.path)};
      return {below(st.path)};
    case anchor::cheetah_level2:
      return {"/Cheetahlevel2/M0" + tail, "/Cheetahlevel2/M1" + tail};
    case anchor::cheetah_level3:
      return {"/Cheetahlevel3" + tail};
    case anchor::family:
      return {"/Family" + tail};
    case anchor::family2:
      return {"/family2" + tail};
    case anchor::player:
      return {"/Player" + tail};
  }
  // Reached only for an anchor value that no case handles; such a step adds nothing to the lists.
  return {};
}

// Appends to the lists without clearing them. The markers list is written without a null check, so
// a caller that expects no markers still has to pass one.
void sort_steps(const std::vector<level_rules::step>& steps, path_list& on, path_list& off,
                path_list* markers) {
  for (const level_rules::step& st : steps)
    for (const std::string& o : objects_of(st)) {
      if (st.what == level_rules::action::off) {
        off.push_back(o);
      } else if (st.what == level_rules::action::on) {
        on.push_back(o);
      } else if (st.what == level_rules::action::marker) {
        markers->push_back(o);
      } else {  // a sweep shows the child and enables the target's marker
        on.push_back(o);
        // Cutting the last part turns the shown child into its target: "#1/#0/#0/#2" becomes
        // "#1/#0/#0", the object that holds the marker.
        markers->push_back(o.substr(0, o.rfind('/')));
      }
    }
}

std::vector<level_row> rows() {
  std::vector<level_row> r;
  for (const level_rules::level_rule& rule : level_rules::table()) {
    level_row row{rule, {}, {}, {}, {}, {}};
    sort_steps(rule.play_start, row.play_on, row.play_off, &row.markers);
    path_list no_markers;
    sort_steps(rule.completion, row.comp_on, row.comp_off, &no_markers);
    // A non-fatal check, because the fatal assertions of GoogleTest return without a value and do
    // not compile in a function that returns one. A row has no list for completion markers, so one
    // would otherwise be dropped silently.
    EXPECT_TRUE(no_markers.empty()) << "completion enables no markers";
    r.push_back(std::move(row));
  }
  return r;
}

// Active flags and marker states of everything a level's rules may touch.
struct snapshot {
  std::map<std::string, bool> active;
  std::map<std::string, bool> marker;
};

// Walks each scope with an explicit stack and keys the result by full path. The shared scene
// objects are included with the level root, so a step that touches the wrong family or cheetah
// shows up too.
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
    // The object's own flag is stored, so switching a parent off is one change and not one for
    // each child below it.
    s.active[o->path()] = o->active_self();
    // Objects without a marker get no entry, which keeps the marker comparison to those that have
    // one.
    if (auto* m = o->get_component<minimap_marker>()) s.marker[o->path()] = m->enabled();
    for (auto* c : o->children()) stack.push_back(c);
  }
  return s;
}

// Looks the object up and returns the path it reports itself, because the snapshot's keys come
// from path() and the "#" form would not match them.
std::string resolve(test_world& w, int level, const std::string& rel) {
  std::string full = rel[0] == '#' ? p::level(level, rel) : rel;
  return w.obj(full).path();
}

// Everything listed holds its new state; everything else is as before.
void expect_changes(test_world& w, int level, const snapshot& before, const path_list& on,
                    const path_list& off, const path_list& markers) {
  // The expectation starts from the old state and is then overwritten. The off list comes second,
  // so an object named in both lists is expected to end up off.
  std::map<std::string, bool> want_active = before.active;
  for (auto& r : on) want_active[resolve(w, level, r)] = true;
  for (auto& r : off) want_active[resolve(w, level, r)] = false;
  std::map<std::string, bool> want_marker = before.marker;
  for (auto& r : markers) want_marker[resolve(w, level, r)] = true;
  snapshot now = take(w, level);
  // The loop covers the objects present now. One that was absent from the earlier snapshot is
  // looked up as false, so a new active object fails, while an object that has disappeared is not
  // noticed.
  for (auto& [path, on_now] : now.active) EXPECT_EQ(on_now, want_active[path]) << path;
  for (auto& [path, on_now] : now.marker) EXPECT_EQ(on_now, want_marker[path]) << "marker " << path;
}

TEST(GameplayCatalogue, EveryLevelFollowsItsRow) {
  // The loop below visits table rows, so a missing level would simply not be tested without this
  // check.
  ASSERT_EQ(level_rules::table().size(), static_cast<std::size_t>(counts::levels));
  for (const level_row& r : rows()) {
    const level_rules::level_rule& rule = r.rule;
    const int level = rule.level;
    SCOPED_TRACE("level " + std::to_string(level));
    // A new world for each level keeps stored progress and switched objects from reaching the next
    // row.
    test_world w;
    profile(w.store).set(keys::ENV, 2);  // no snow, so the lists hold only the level's own actions
    gameplay_fixture_options opt;
    opt.targets = std::vector<int>(counts::levels, 2);
    opt.holders_active = false;  // so that switching a holder on shows
    auto& c = start_level(w, level, opt);

    // Set-up.
    EXPECT_EQ(c.current_level(), level);
    EXPECT_TRUE(w.active(p::level(level)));
    // A scale of 0 in the rule stands for the default, which is 1.5 on each axis.
    const float scale = rule.player_scale;
    EXPECT_EQ(w.obj(p::player).local_scale(),
              (scale == 0 ? vec3{1.5F, 1.5F, 1.5F} : vec3{scale, scale, scale}));
    EXPECT_EQ(w.active(p::black_screen), rule.story_screen);
    EXPECT_EQ(w.active(p::objective_dialog), !rule.story_screen);
    EXPECT_EQ(w.text(p::objective_text), "Objective " + std::to_string(level));
    EXPECT_EQ(w.text(p::screen_text), rule.story_text ? "Story " + std::to_string(level) : "");
    EXPECT_EQ(c.LevelWiseTotalKillCount, 2);
    // A level that coins end counts its coins at the top.
    const bool coins = rule.coins_to_complete > 0 && !rule.coins_beside_hunt;
    EXPECT_EQ(w.text(p::target_count), coins ? "0 / 10" : "0 / 2");
    // The fixture spaces the start poses 10 units apart along x, so level 7 starts at x = 70.
    const vec3 pose{10.0F * static_cast<float>(level), 0, 0};
    EXPECT_NEAR(distance(w.obj(p::player).position(), pose), 0, 1e-4);

    // Play start.
    snapshot before = take(w, level);
    // Declared after the world, so it is destroyed first and can still unsubscribe from a living
    // controller.
    move_counter moves(c);
    begin_play(w);
    EXPECT_EQ(w.obj(p::cam).active_self(), rule.follow_camera);
    EXPECT_EQ(w.obj(p::cam2).active_self(), !rule.follow_camera);
    EXPECT_FALSE(w.active(p::snow));
    // Compared before a further frame runs, which means the switching has to happen within the
    // call that starts play.
    expect_changes(w, level, before, r.play_on, r.play_off, r.markers);
    w.frames(3);
    EXPECT_EQ(moves.raises, rule.moves ? 3 : 0);

    // Completion.
    before = take(w, level);
    // Called by name and not reached through kills or coins, so the same steps serve every level,
    // including level 3, which kills do not complete.
    w.eng.call(c, "Comp");
    expect_changes(w, level, before, r.comp_on, r.comp_off, {});
    // The two waits bracket the delay by a tenth of a second: for a delay of 5 the splash is off
    // at 4.9 and on at 5.1.
    w.wait(rule.splash_delay_seconds - 0.1);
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

// Both positions are checked before play starts, since placing the families belongs to set-up.
// Each level gets its own world so that the family left off is off because of the level and not
// because of an earlier run.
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
  opt.targets = std::vector<int>(counts::levels, 1);
  // The list counts from zero, so index 3 is level 4.
  opt.targets[3] = 3;
  auto& c = start_level(w, 4, opt);
  EXPECT_EQ(c.LevelWiseTotalKillCount, 3);
  EXPECT_EQ(w.text(p::target_count), "0 / 3");
  begin_play(w);
  // For each holder the sweep has to reach the target's marker and its child #2, while child #4
  // stays off.
  for (int d = 0; d < 3; ++d) {
    std::string target = "#1/#" + std::to_string(d) + "/#0";
    EXPECT_TRUE(w.get<minimap_marker>(p::level(4, target)).visible()) << d;
    EXPECT_TRUE(w.active(p::level(4, target + "/#2"))) << d;
    EXPECT_FALSE(w.obj(p::level(4, target + "/#4")).active_self()) << d;
  }
  // Kills to the target complete the level 2 seconds after the last one.
  c.UpdateKillCount(1);
  c.UpdateKillCount(1);
  // Two of three kills must not start the timer. Waiting 3 seconds is longer than the completion
  // delay, so an early start would be heard.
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
  opt.targets = std::vector<int>(counts::levels, 1);
  // Index 9 is level 10, which gets a target group with no holders.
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
  // The sound came at about 2 seconds and level 10 shows its splash 1 second after it. With this
  // wait 3.1 seconds have passed, just beyond both delays.
  w.wait(1);
  EXPECT_TRUE(w.active(p::complete_splash));
  EXPECT_TRUE(c.isGameStart);
}

TEST(GameplayCatalogue, LevelThreeNeverCompletesFromKills) {
  // Zero targets covers the empty group that completes another level by itself; two covers a kill
  // count that reaches its total. Neither may start completion here.
  for (int targets : {0, 2}) {
    SCOPED_TRACE(targets);
    test_world w;
    gameplay_fixture_options opt;
    opt.targets = std::vector<int>(counts::levels, targets);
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
