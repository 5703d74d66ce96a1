// The controller's content check: what it is wired to, and for every level root what the level
// table switches and what ends the level.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/minimap.h"
#include "engine/ui_checks.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_rules.h"

namespace prowl {

namespace {

constexpr int level_count = level_rules::last_level;
constexpr std::size_t skill_count = counts::skills;
constexpr std::size_t story_levels = 5;

using path = std::vector<std::size_t>;

// A path lists child indices from the level root down, so {1, 0} becomes "R/1/0" and an empty path
// is plain "R". The fault texts use this form, and validate cuts the leading "R/" off for paths
// that start elsewhere.
std::string path_text(const path& p) {
  std::string s = "R";
  for (auto i : p) s += "/" + std::to_string(i);
  return s;
}

// The level root paths a row switches, beyond R/1 which every level reads.
struct level_paths {
  std::vector<path> paths;    // must exist
  std::vector<path> markers;  // must exist and carry a minimap marker
  int sweep_child = -1;       // the target sweep's child, or -1
};

// Gathers what four step lists of the row reach under the level root, so check_level can look for
// each object once. Steps with another anchor are skipped here; validate looks at the cheetah
// ones.
level_paths paths_of(const level_rules::level_rule& rule) {
  level_paths r;
  // Several steps may name the same object, for instance one switching it on and another off.
  // Keeping a path once per list means a missing object is reported once for that list.
  auto add = [](std::vector<path>& to, const path& p) {
    if (std::find(to.begin(), to.end(), p) == to.end()) to.push_back(p);
  };
  for (const auto* steps : {&rule.play_start, &rule.completion, &rule.ghosts_done, &rule.pick})
    for (const level_rules::step& st : *steps) {
      if (st.where != level_rules::anchor::level) continue;
      // A sweep's path is read relative to each target, not to the root, so only its first index
      // is kept. That index must exist, since at(0) throws on an empty path. If a row had two
      // sweeps, the later one would replace the earlier.
      if (st.what == level_rules::action::sweep)
        r.sweep_child = static_cast<int>(st.path.at(0));
      else if (st.what == level_rules::action::marker)
        add(r.markers, st.path);
      else if (!st.path.empty())
        add(r.paths, st.path);
    }
  return r;
}

// Counts the object itself as well as everything below it, at any depth; a null object counts as
// 0.
int count_tagged(scene_object* o, std::string_view tag) {
  if (!o) return 0;
  int n = o->compare_tag(tag) ? 1 : 0;
  for (auto* ch : o->children()) n += count_tagged(ch, tag);
  return n;
}

// The world's types sit above this folder, so they are found by their registered names, the
// names the content writes.
bool has_component(const scene_object& o, std::string_view type) {
  // The names must match exactly, so a component registered under another name is not found even
  // if its class derives from the wanted one. Components without a registered type are passed
  // over.
  for (const auto& c : o.components())
    if (c->type() && c->type()->name == type) return true;
  return false;
}

// Walks the whole subtree like count_tagged, adding at most one per object however many such
// components it carries.
int count_animals(scene_object* o) {
  if (!o) return 0;
  int n = has_component(*o, "EnemyScript") ? 1 : 0;
  for (auto* ch : o->children()) n += count_animals(ch);
  return n;
}

// First checks that the objects the row switches exist, then compares the animals, coins and
// triggers present with the way the level is meant to end. Faults add up, so one run can report
// several for the same level.
void check_level(check_context& ctx, int n, scene_object& r) {
  const std::string w = "level " + std::to_string(n);
  auto fault = [&](const std::string& text) { ctx.fault(&r, w + ": " + text); };
  const level_rules::level_rule& row = level_rules::rule(n);
  const level_paths rule = paths_of(row);
  // Each child of R/1 is a target holder and their number is the kill target. Without the group
  // neither the sweep nor the counts below can be worked out, hence the early return.
  scene_object* targets = r.child(1);
  if (!targets) {
    fault("no R/1 (the target group)");
    return;
  }
  for (auto& p : rule.paths)
    if (!level_rules::below(&r, p)) fault("no " + path_text(p));
  for (auto& p : rule.markers) {
    scene_object* o = level_rules::below(&r, p);
    if (!o)
      fault("no " + path_text(p));
    else if (!o->get_component<minimap_marker>())
      fault(path_text(p) + " has no minimap marker to enable");
  }
  if (rule.sweep_child >= 0)
    for (std::size_t d = 0; d < targets->child_count(); ++d) {
      // The lookup starts at the target group, so its path has no leading 1: holder 2 is searched
      // as {2, 0} but reported as "R/1/2/0".
      scene_object* t = level_rules::below(targets, {d, 0});
      std::string tp = "R/1/" + std::to_string(d) + "/0";
      if (!t) {
        fault("target holder R/1/" + std::to_string(d) + " has no target at child 0");
        // With no target there is nothing to carry the marker or the swept child, so one fault
        // stands for the holder.
        continue;
      }
      if (!t->get_component<minimap_marker>()) fault(tp + " has no minimap marker");
      if (!t->child(static_cast<std::size_t>(rule.sweep_child)))
        fault(tp + " has no child " + std::to_string(rule.sweep_child) +
              " for play start to switch on");
    }
  const int water = count_tagged(&r, "Water");
  if (water > 0 && !level_rules::below(&r, {1, 1}))
    fault("the \"Water\" trigger hides R/1/1, which is missing");

  // What ends the level: the kill target, or a trigger its objective names.
  const int kills = count_animals(&r);
  const int target = static_cast<int>(targets->child_count());
  const int coins = count_tagged(&r, "Coin");
  // Coins picked up beside a hunt do not end the level, so such a row is judged as a hunt even
  // though it names a coin count.
  const bool coin_goal = row.coins_to_complete > 0 && !row.coins_beside_hunt;
  // Coins count as a goal only when the level holds enough of them. If 10 are needed and 7 are
  // placed, this stays false unless a "Complete" or "Water" tag is present, and the hunting check
  // below applies as well as the coin fault.
  const bool trigger_goal = count_tagged(&r, "Complete") > 0 || water > 0 ||
                            (coin_goal && coins >= row.coins_to_complete);
  // Where kills do not end the level, a "Complete" trigger is the one accepted ending, and the
  // kill target is not compared with the animals. The return keeps such levels out of the checks
  // below.
  if (!row.completes_by_kills) {
    if (count_tagged(&r, "Complete") == 0)
      fault("kills never end level " + std::to_string(n) + " and it has no \"Complete\" trigger");
    return;
  }
  if (coin_goal && coins < row.coins_to_complete)
    fault(std::to_string(row.coins_to_complete) + " coins end level " + std::to_string(n) +
          ", it has " + std::to_string(coins));
  // Zero kills would already meet a target of zero. Returning here also avoids a second,
  // misleading fault, since any number of animals is at least 0.
  if (target == 0) {
    fault("the target group is empty, so the level completes by itself after set-up");
    return;
  }
  // A hunt needs at least one animal per holder: with 4 holders, 3 animals are a fault, while 4 or
  // more pass.
  if (!trigger_goal && kills < target)
    fault("a hunting level with " + std::to_string(kills) + " animals for a kill target of " +
          std::to_string(target));
  // The opposite rule for a level ended by a trigger: the animals must stay below the target. With
  // 4 holders, 3 animals pass, but a fourth would let kills finish the level before the trigger is
  // reached.
  if (trigger_goal && kills >= target)
    fault(std::to_string(kills) + " animals can meet the kill target of " + std::to_string(target) +
          ", ending the level by accident");
}

}  // namespace

void GameplayHandlerScript::validate(GameplayHandlerScript& g, check_context& ctx) {
  scene_object* self = &g.object();
  // Reports an unset field and hands the pointer back without stopping, so one run lists all the
  // gaps it finds. Code further down must therefore still test these pointers before using them.
  auto need = [&](scene_object* o, const char* field) {
    if (!o) ctx.fault(self, "GameplayHandlerScript field '" + std::string(field) + "' is not set");
    return o;
  };
  need(g.Player, "Player");
  need(g.family2, "family2");
  need(g.Family, "Family");
  need(g.Cheetahpsolevel2, "Cheetahpsolevel2");
  need(g.Cheetahlevel3, "Cheetahlevel3");
  need(g.InsGhost, "InsGhost");
  need(g.ObjectiveDialog, "ObjectiveDialog");
  need(g.GameplayButtons, "GameplayButtons");
  need(g.NextBtn, "NextBtn");
  if (g.ParTimes.size() != level_count || g.ParHealth.size() != level_count)
    ctx.fault(self, "the pars need a time and a health for each of the " +
                        std::to_string(level_count) + " levels");
  if (g.CompleteStars.size() != 3) ctx.fault(self, "the reward dialog needs three star pictures");
  if (g.TargetIcons.size() != level_count)
    ctx.fault(self, std::to_string(g.TargetIcons.size()) + " target icons for " +
                        std::to_string(level_count) + " levels");
  // Spare texts beyond the last level are allowed, unlike with the pars and icons, whose number
  // must match exactly. The loop after this still wants every entry filled, spare ones included.
  if (g.Objectives.size() < level_count)
    ctx.fault(self, std::to_string(g.Objectives.size()) + " objective texts for " +
                        std::to_string(level_count) + " levels");
  for (std::size_t i = 0; i < g.Objectives.size(); ++i)
    if (g.Objectives[i].empty())
      ctx.fault(self, "level " + std::to_string(i + 1) + " has no objective text");
  if (g.cubobjectives.size() < story_levels)
    ctx.fault(self, std::to_string(g.cubobjectives.size()) + " story texts for levels 1 to 5");
  if (g.PlayerPos.size() < level_count)
    ctx.fault(self, std::to_string(g.PlayerPos.size()) + " start poses for " +
                        std::to_string(level_count) + " levels");
  if (g.skillunlocked.size() != skill_count)
    ctx.fault(self, "skillunlocked needs " + std::to_string(skill_count) + " markers");
  if (g.Env.size() != counts::environments)
    ctx.fault(self, "Env needs the " + std::to_string(counts::environments) + " environment roots");
  if (g.Mat.size() != 2) ctx.fault(self, "Mat needs 2 sky materials");
  // The player's own parts (its skill effects) are its type's to check.
  if (g.Player && !has_component(*g.Player, "PlayerHandlerScript"))
    ctx.fault(g.Player, "the player has no PlayerHandlerScript");
  // What the level rows switch outside the level roots.
  for (const level_rules::level_rule& row : level_rules::table())
    for (const auto* steps : {&row.play_start, &row.completion})
      for (const level_rules::step& st : *steps) {
        // Stays empty for any anchor not named below, so the step is passed over. A new anchor
        // outside the level roots needs its own branch here, or its paths go unchecked.
        std::vector<scene_object*> bases;
        const char* name = "";
        if (st.where == level_rules::anchor::cheetah_level2) {
          bases = g.Cheetahlevel2;
          name = "Cheetahlevel2 entry";
        } else if (st.where == level_rules::anchor::cheetah_level3) {
          bases = {g.Cheetahlevel3};
          name = "Cheetahlevel3";
        }
        // The same path is tried under each family member, so a child missing from two members
        // gives two faults. Null members are skipped; an unset Cheetahlevel3 was reported above.
        // The substr(2) drops "R/", turning "R/0/2" into "0/2", as the path does not start at a
        // level root.
        for (scene_object* b : bases)
          if (b && !level_rules::below(b, st.path))
            ctx.fault(b, "level " + std::to_string(row.level) + " switches child " +
                             path_text(st.path).substr(2) + " of the " + name +
                             ", which is missing");
      }
  if (g.InsGhost && !g.InsGhost->compare_tag("Ghost"))
    ctx.fault(g.InsGhost, "the pick-up dead animals leave is not tagged \"Ghost\"");
  for (scene_object* o : g.skillunlocked) check_lock_overlay(ctx, o, "skill");
  // The skill range runs from 1 to skill_count inclusive, because SkillBtnClicked takes skill
  // numbers starting at 1, not indices.
  ctx.want_buttons({{"GameplayHandlerScript.ObjectiveOkBtnClicked"},
                    {"GameplayHandlerScript.PauseBtnClicked"},
                    {"GameplayHandlerScript.ResumeBtnClicked"},
                    {"GameplayHandlerScript.RestartBtnClicked"},
                    {"GameplayHandlerScript.HomeBtnClicked"},
                    {"GameplayHandlerScript.VideoButtonClicked"},
                    {"GameplayHandlerScript.CP"},
                    {"GameplayHandlerScript.skip"},
                    {"GameplayHandlerScript.SkillBtnClicked", 1, static_cast<int>(skill_count)},
                    {"PlayerHandlerScript.PickBtnClicked"},
                    {"TutorialScript.OkbtnClicked"},
                    {"TutorialScript.skipbtnclicked"},
                    {"DailyQuestScript.GetReward", 1, 5}});

  // The level checks stay last because all of them read this object's children; without it they
  // are skipped, with the faults above already reported.
  if (!need(g.LevelsObject, "LevelsObject")) return;
  if (g.LevelsObject->child_count() != level_count)
    ctx.fault(g.LevelsObject, std::to_string(g.LevelsObject->child_count()) + " level roots for " +
                                  std::to_string(level_count) + " levels");
  // Level n sits at child n-1. A wrong number of roots does not stop the loop: roots that exist
  // are still checked, absent ones are skipped, and extra ones past the last level are not looked
  // at.
  for (int n = 1; n <= level_count; ++n)
    if (scene_object* r = g.LevelsObject->child(static_cast<std::size_t>(n - 1)))
      check_level(ctx, n, *r);
}

}  // namespace prowl
