/*
 * Turns stored progress into the look of the level grid and saves the player's choice. on_enable
 * reads the profile, sets locks, stars and ring, and resets the hint; update then rewrites the
 * hint when the pointer reaches a different level. Choosing and starting are separate:
 * LevelButtonClicked stores the level and LoadLevel only loads the scene, so the choice must be
 * stored first. The vectors hold level n at index n-1, and the number of locks serves as the
 * number of levels.
 */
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
  // Every lock goes back on before the open ones are hidden, so the result depends on the stored
  // total alone and not on how the screen was left.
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
  // Kept at 1 or more, so a locked level described is at least 2 and "Finish level n-1" names a
  // real level.
  open_ = std::max(t, 1);
  described_ = 0;
  show_hint();
  mark_current(p.get(keys::CurrentLevel));
}

void LevelSelectionScript::mark_current(int level) {
  // Each lock lies on its level's button: the one the player is on wears the ring.
  for (std::size_t i = 0; i < locks.size(); ++i)
    if (scene_object* b = locks[i] ? locks[i]->parent() : nullptr)
      if (auto* medallion = b->get_component<button>())
        medallion->current = static_cast<int>(i) + 1 == level;
}

int LevelSelectionScript::level_pointed() const {
  const scene_object* at = eng().pointed();
  if (!at) return 0;
  // An object counts as its level whether it is the lock overlay or the button; buttons may be
  // shorter than locks or empty.
  for (std::size_t i = 0; i < locks.size(); ++i)
    if (at == locks[i] || (i < buttons.size() && at == buttons[i])) return static_cast<int>(i) + 1;
  return 0;
}

void LevelSelectionScript::update() {
  // The line stays on the last level pointed at, so a finger lifted off a lock leaves it to read.
  if (int n = level_pointed(); n > 0 && n != described_) {
    described_ = n;
    show_hint();
  }
}

void LevelSelectionScript::show_hint() {
  if (!Hint) return;
  const int levels = static_cast<int>(locks.size());
  auto goal = [&](int n) {
    // A level without a goal in the scene gives an empty string instead of reading past the end.
    return n >= 1 && n <= static_cast<int>(Goals.size()) ? Goals[static_cast<std::size_t>(n - 1)]
                                                         : std::string();
  };
  auto num = [](int n) { return std::to_string(n); };
  std::string text;
  const int n = described_ > 0 ? described_ : std::min(open_, levels);
  if (described_ == 0 && open_ >= levels) {
    text = "Every level is open.";
  } else if (n > open_) {
    // With open_ at 3, pointing at level 6 says to finish level 5 and adds that level 3 is next;
    // pointing at level 4 stops after "Finish level 3", as that is already the next one.
    text = "Level " + num(n) + " (locked): " + goal(n) + "\nFinish level " + num(n - 1) +
           " to open it" + (n - 1 > open_ ? "; level " + num(open_) + " is next." : ".");
  } else {
    text = "Level " + num(n) + ": " + goal(n) + "\n";
    const int won = std::clamp(profile(eng().store()).get(keys::LevelStars(n)), 0, 3);
    if (n == open_ && n < levels)
      text += "Finish level " + num(n) + " to open level " + num(n + 1) + ".";
    else if (won > 0)
      text += "Won with " + num(won) + (won == 1 ? " star" : " stars") + " of 3.";
    else
      text += "Won.";
  }
  // The label is touched only when the wording changes.
  if (text == shown_) return;
  shown_ = text;
  set_text(Hint, text);
}

void LevelSelectionScript::LevelButtonClicked(int level) {
  profile p(eng().store());
  // The level is stored as passed, so the range 1 to 20 rests on the scene's buttons, which
  // validate asks for.
  p.set(keys::CurrentLevel, level);
  mark_current(level);
}

void LevelSelectionScript::LoadLevel() { eng().load_scene(1); }

void LevelSelectionScript::reflect(type_builder<LevelSelectionScript>& b) {
  using T = LevelSelectionScript;
  b.field("locks", &T::locks)
      .field("buttons", &T::buttons)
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
  // Buttons and star rows may be left out altogether, but once wired they must match the locks one
  // for one, since all three share an index.
  if (!l.buttons.empty() && l.buttons.size() != l.locks.size())
    ctx.fault(&l.object(), std::to_string(l.buttons.size()) + " level buttons for 20 levels");
  if (!l.stars.empty() && l.stars.size() != l.locks.size())
    ctx.fault(&l.object(), std::to_string(l.stars.size()) + " star rows for " +
                               std::to_string(level_rules::last_level) + " levels");
  ctx.want_buttons({{"LevelSelectionScript.LevelButtonClicked", 1, level_rules::last_level},
                    {"LevelSelectionScript.LoadLevel"}});
}

}  // namespace prowl
