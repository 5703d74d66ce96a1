#pragma once
// Wild animals placed on the target holders of the shared gameplay fixture, in play.
#include <functional>
#include <string>
#include <vector>

#include "../gameplay/gameplay_fixture.h"
#include "../gameplay/gameplay_test_util.h"
#include "engine/animator.h"
#include "engine/nav_agent.h"
#include "engine/scene.h"
#include "profile/timestamp.h"
#include "world/enemy_script.h"

namespace prowl::testing {

struct wild_options {
  int level = 10;
  std::vector<std::string> kinds{"Fox"};
  // Holders without an animal, so a kill does not reach the level's target unless wanted.
  int spare_holders = 1;
  bool quests = false;  // a daily quest panel whose first label shows refreshes
  bool start_play = true;
  std::function<void(profile&)> fill;  // stores what the run should find, before the scene loads
};

struct wild_world {
  test_world w;
  wild_options opt;

  explicit wild_world(wild_options o = {}) : opt(std::move(o)) {
    scene_builder b("Gameplay");
    gameplay_fixture_options fo;
    fo.targets[static_cast<std::size_t>(opt.level - 1)] =
        static_cast<int>(opt.kinds.size()) + opt.spare_holders;
    gameplay_fixture fx = build_gameplay_scene(b, fo);
    fx.player->add("Collider");
    for (std::size_t i = 0; i < opt.kinds.size(); ++i) {
      auto& a = *fx.targets[static_cast<std::size_t>(opt.level - 1)][i];
      a.add("Animator", {{"clips",
                          {{{"name", "Fight"},
                            {"flag", "Fighting"},
                            {"length", 1.0},
                            {"events", {{{"time", 0.5}, {"op", "Damage"}}}}}}}})
          .add("NavAgent")
          .add("Collider")
          .add("EnemyScript", {{"AnimalTyp", opt.kinds[i]}});
    }
    if (opt.quests) {
      // One day panel: rows of five children, the progress label on child 2.
      auto& day = b.object("Quests")
                      .add("DailyQuestScript", {{"TotalDays", {"/Quests/Day1"}}})
                      .child("Day1");
      for (int r = 1; r <= 5; ++r) {
        auto& row = day.child("Row" + std::to_string(r));
        for (int c = 0; c < 5; ++c) {
          auto& cell = row.child("C" + std::to_string(c));
          if (c == 2) cell.add("Text");
        }
      }
    }
    // A day timer still running, so the quest panel stays on day 1.
    profile(w.store).set(keys::LastChestOpen, format_stamp(w.clock.now_ticks()));
    profile(w.store).set(keys::CurrentLevel, opt.level);
    profile(w.store).set(keys::Tutorial, 1);
    if (opt.fill) {
      profile p(w.store);
      opt.fill(p);
    }
    load_gameplay(w, b);
    for (std::size_t i = 0; i < opt.kinds.size(); ++i) add_health_bar(i);
    w.frames(1);
    if (opt.start_play) {
      begin_play(w);
      w.frames(1);
    }
  }

  // The bar the animal finds by the scene contract: child 3 / 0 / 0 (child 1 for an ibex).
  void add_health_bar(std::size_t i) {
    scene& s = w.eng.active_scene();
    std::string holder = opt.kinds[i] == "Ibex" ? "/#1" : "/#3";
    scene_object& frame = s.create_object("BarFrame", &w.obj(animal_path(i) + holder));
    s.create_object("Fill", &frame).add_component<bar_image>();
  }

  std::string animal_path(std::size_t i = 0) const {
    return gameplay_paths::level(opt.level, "#1/#" + std::to_string(i) + "/#0");
  }
  scene_object& animal(std::size_t i = 0) { return w.obj(animal_path(i)); }
  EnemyScript& enemy(std::size_t i = 0) { return *animal(i).get_component<EnemyScript>(); }
  animator& anim(std::size_t i = 0) { return *animal(i).get_component<animator>(); }
  nav_agent& agent(std::size_t i = 0) { return *animal(i).get_component<nav_agent>(); }
  scene_object& player() { return w.obj(gameplay_paths::player); }
  GameplayHandlerScript& handler() { return controller(w); }

  // Puts the player at an offset from the animal and runs one frame.
  void place_player(vec3 offset, std::size_t i = 0) {
    player().set_position(animal(i).position() + offset);
    w.frames(1);
  }
  // One contact: the player steps onto the animal and away again.
  void touch(std::size_t i = 0) {
    place_player({0, 0, 0}, i);
    place_player({40, 0, 0}, i);
  }
  // The first quest row's progress label.
  static constexpr const char* quest_label = "/Quests/Day1/Row1/C2";
  bool dead(std::size_t i = 0) { return anim(i).get_bool("Dead"); }
  int stored(const int_key& k) { return profile(w.store).get(k); }
};

}  // namespace prowl::testing
