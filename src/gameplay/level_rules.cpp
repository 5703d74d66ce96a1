#include "gameplay/level_rules.h"

#include <algorithm>
#include <array>

#include "engine/minimap.h"
#include "engine/scene_object.h"

namespace prowl::level_rules {

namespace {

step on(std::vector<std::size_t> path, anchor where = anchor::level) {
  return {action::on, where, std::move(path)};
}
step off(std::vector<std::size_t> path, anchor where = anchor::level) {
  return {action::off, where, std::move(path)};
}
step marker(std::vector<std::size_t> path) {
  return {action::marker, anchor::level, std::move(path)};
}
step sweep(std::size_t child) { return {action::sweep, anchor::level, {child}}; }

// The hunts' play start: the intro goes, the targets come, each target shows child k.
std::vector<step> hunt(std::size_t k) { return {off({0}), on({1}), sweep(k)}; }

std::array<level_rule, last_level> build() {
  std::array<level_rule, last_level> t;
  for (int n = first_level; n <= last_level; ++n) {
    level_rule& r = t[static_cast<std::size_t>(n - 1)];
    r.level = n;
    r.player_scale = 1;
    r.follow_camera = n >= 6;
    r.black_screen_seconds = n >= 6 ? 4.0F : 0.0F;
    r.play_start = hunt(2);
  }
  auto row = [&](int n) -> level_rule& { return t[static_cast<std::size_t>(n - 1)]; };

  // Levels 1 to 5 are the story: the young cheetah grows, a story screen or line comes first,
  // and a "Complete" trigger ends them quickly.
  for (int n = 1; n <= 5; ++n) {
    row(n).story_text = true;
    row(n).story_screen = n <= 4;
    row(n).short_trigger_ending = true;
    row(n).skip_restores_intro = n >= 2;
  }

  level_rule& r1 = row(1);
  r1.player_scale = 0;
  r1.play_start = {};

  level_rule& r2 = row(2);  // lead the cubs home
  r2.player_scale = 0.6F;
  r2.family = family_start::family2_at_marker;
  r2.play_start = {off({0}), on({0, 0}, anchor::cheetah_level2), on({1}, anchor::cheetah_level2),
                   marker({1})};
  r2.completion = {on({2}), off({}, anchor::family2)};

  level_rule& r3 = row(3);  // reach the cub's hollow; kills never end it
  r3.player_scale = 0.7F;
  r3.completes_by_kills = false;
  r3.play_start = {off({0}),
                   on({}, anchor::cheetah_level3),
                   on({0, 0}, anchor::cheetah_level3),
                   on({1}, anchor::cheetah_level3),
                   marker({2}),
                   on({2, 1})};
  r3.completion = {off({2}), off({1}, anchor::cheetah_level3)};

  level_rule& r4 = row(4);
  r4.player_scale = 0.8F;
  r4.completion = {off({1}), off({2})};

  level_rule& r5 = row(5);
  r5.play_start = {off({0}), on({1}), on({1, 0})};
  r5.completion = {off({1, 0})};

  // Levels 6 to 9 play a longer outro before the complete splash.
  level_rule& r6 = row(6);
  r6.play_start = hunt(4);
  r6.completion = {on({3}), off({1}), off({2}), off({}, anchor::player)};
  r6.splash_delay_seconds = 5;

  level_rule& r7 = row(7);  // the family walks along; the animals stand still
  r7.family = family_start::family_at_player;
  r7.moves = false;
  r7.play_start = {off({0}), on({1}), marker({1}), on({1, 1})};
  r7.completion = {on({2}), off({}, anchor::family), off({}, anchor::player)};
  r7.splash_delay_seconds = 5;

  level_rule& r8 = row(8);  // ten coins, and the power that unlocks skill 2
  r8.play_start = {off({0}), on({1}), marker({2}), on({2, 1})};
  r8.coins_to_complete = 10;
  r8.power_unlocks_skill = true;
  r8.splash_delay_seconds = 5;

  level_rule& r9 = row(9);  // the hunted animals leave ghosts; three picked open R/4
  r9.completion = {on({3}), off({1}), off({2}), off({}, anchor::player)};
  r9.splash_delay_seconds = 5;
  r9.animals_leave_ghost = true;
  r9.ghosts_to_pick = 3;
  r9.ghosts_done = {on({4}), on({4, 1})};

  row(11).play_start = {off({0}), on({1}), marker({1, 0})};

  level_rule& r12 = row(12);  // coins are a bonus path beside the hunt
  r12.play_start = hunt(4);
  r12.coins_to_complete = 10;
  r12.coins_beside_hunt = true;

  row(13).play_start = {off({0}), marker({1, 0}), on({1, 1})};

  level_rule& r14 = row(14);  // the pick button opens the way from R/2 to R/1
  r14.play_start = {off({0}), marker({2}), on({2, 0})};
  r14.pick = {off({2}), on({1}), marker({1})};

  level_rule& r20 = row(20);
  r20.play_start = {off({0}), on({1}), marker({2}), on({2, 1})};
  r20.power_unlocks_skill = true;
  return t;
}

const std::array<level_rule, last_level>& rows() {
  static const std::array<level_rule, last_level> t = build();
  return t;
}

scene_object* anchor_object(anchor a, const anchors& at) {
  switch (a) {
    case anchor::level:
      return at.level;
    case anchor::cheetah_level3:
      return at.cheetah_level3;
    case anchor::family:
      return at.family;
    case anchor::family2:
      return at.family2;
    case anchor::player:
      return at.player;
    case anchor::cheetah_level2:
      break;
  }
  return nullptr;
}

void enable_marker(scene_object* o) {
  if (!o) return;
  if (auto* m = o->get_component<minimap_marker>()) m->enable();
}

void apply(const step& s, scene_object* base) {
  if (!base) return;
  if (s.what == action::sweep) {
    scene_object* group = base->child(1);
    if (!group) return;
    for (std::size_t d = 0; d < group->child_count(); ++d) {
      scene_object* target = below(group, {d, 0});
      enable_marker(target);
      if (scene_object* shown = below(target, s.path)) shown->set_active(true);
    }
    return;
  }
  scene_object* o = below(base, s.path);
  if (!o) return;
  if (s.what == action::marker)
    enable_marker(o);
  else
    o->set_active(s.what == action::on);
}

}  // namespace

int played(int stored) { return std::clamp(stored, first_level, last_level); }

std::span<const level_rule> table() { return rows(); }

const level_rule& rule(int stored_level) {
  return rows()[static_cast<std::size_t>(played(stored_level) - 1)];
}

scene_object* below(scene_object* o, const std::vector<std::size_t>& path) {
  for (std::size_t i : path) {
    if (!o) return nullptr;
    o = o->child(i);
  }
  return o;
}

void run(std::span<const step> steps, const anchors& at) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const step& s = steps[i];
    if (s.where != anchor::cheetah_level2) {
      apply(s, anchor_object(s.where, at));
      continue;
    }
    // Each entry takes its run of consecutive steps before the next entry, as the cubs wake one
    // by one.
    std::size_t end = i;
    while (end < steps.size() && steps[end].where == anchor::cheetah_level2) ++end;
    if (at.cheetah_level2)
      for (scene_object* m : *at.cheetah_level2)
        for (std::size_t j = i; j < end; ++j) apply(steps[j], m);
    i = end - 1;
  }
}

}  // namespace prowl::level_rules
