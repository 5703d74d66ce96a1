#include "shop/level_selection.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui_checks.h"
#include "gameplay/level_rules.h"
#include "gameplay/stars.h"
#include "profile/profile.h"
#include "shop/shop_common.h"

namespace prowl {

void LevelSelectionScript::on_enable() {
  eng().set_time_scale(1);
  profile p(eng().store());
  const int t = p.get(keys::totalLevels);
  for (auto* l : locks) set_active(l, true);
  // "totalLevels" reaches 21 once level 20 is done: every lock that exists opens, no more.
  const int open = std::min(t, static_cast<int>(locks.size()));
  for (int i = 0; i < open; ++i) set_active(locks[static_cast<std::size_t>(i)], false);
  // Open levels show their best stars (empty ones until completed); locked ones none.
  for (std::size_t i = 0; i < stars.size(); ++i) {
    scene_object* row = stars[i];
    if (!row) continue;
    const int level = static_cast<int>(i) + 1;
    set_active(row, level <= t);
    show_stars(row->children(), std::clamp(p.get(keys::LevelStars(level)), 0, 3));
  }
  show_hint(t);
  mark_current(p.get(keys::CurrentLevel));
}

void LevelSelectionScript::mark_current(int level) {
  // Each lock lies on its level's button: the one the player is on wears the ring.
  for (std::size_t i = 0; i < locks.size(); ++i)
    if (scene_object* b = locks[i] ? locks[i]->parent() : nullptr)
      if (auto* medallion = b->get_component<button>())
        medallion->current = static_cast<int>(i) + 1 == level;
}

void LevelSelectionScript::show_hint(int open) {
  if (!Hint) return;
  const int levels = static_cast<int>(locks.size());
  std::string text;
  if (open >= 1 && open <= static_cast<int>(Goals.size()))
    text = "Level " + std::to_string(open) + ": " + Goals[static_cast<std::size_t>(open - 1)];
  if (open >= 1 && open < levels)
    text += (text.empty() ? "" : " ") + std::string("Finish level ") + std::to_string(open) +
            " to open level " + std::to_string(open + 1) + ".";
  else if (open >= levels)
    text = "Every level is open.";
  set_text(Hint, text);
}

void LevelSelectionScript::LevelButtonClicked(int level) {
  profile p(eng().store());
  p.set(keys::CurrentLevel, level);
  mark_current(level);
}

void LevelSelectionScript::LoadLevel() { eng().load_scene(1); }

void LevelSelectionScript::reflect(type_builder<LevelSelectionScript>& b) {
  using T = LevelSelectionScript;
  b.field("locks", &T::locks)
      .field("stars", &T::stars)
      .field("Hint", &T::Hint)
      .field("Goals", &T::Goals)
      .op("LevelButtonClicked", &T::LevelButtonClicked)
      .op("LoadLevel", &T::LoadLevel);
}

void LevelSelectionScript::validate(LevelSelectionScript& l, check_context& ctx) {
  if (l.locks.size() != static_cast<std::size_t>(level_rules::last_level))
    ctx.fault(&l.object(), std::to_string(l.locks.size()) + " level locks for " +
                               std::to_string(level_rules::last_level) + " levels");
  for (scene_object* o : l.locks) check_lock_overlay(ctx, o, "level");
  if (!l.stars.empty() && l.stars.size() != l.locks.size())
    ctx.fault(&l.object(), std::to_string(l.stars.size()) + " star rows for " +
                               std::to_string(level_rules::last_level) + " levels");
  ctx.want_buttons({{"LevelSelectionScript.LevelButtonClicked", 1, level_rules::last_level},
                    {"LevelSelectionScript.LoadLevel"}});
}

}  // namespace prowl
