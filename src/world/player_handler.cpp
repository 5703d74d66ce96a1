/*
 * Turns the player's tagged contacts and pick-button presses into level progress. A contact
 * remembers the object in reach and shows the button, or else counts a coin, opens a checkpoint or
 * starts an ending; a press then acts on the remembered pointers under the rules of the current
 * level. Endings go through a black image and timed calls that finish in the controller's Comp, so
 * they need Handler to be wired. The counters are cleared in start, and two small trigger
 * components and a content check for the wiring follow at the end.
 */
#include "world/player_handler.h"

#include "engine/animal_controller.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/guards.h"
#include "engine/minimap.h"
#include "engine/ui.h"
#include "gameplay/fail_reason.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_rules.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "profile/saturate.h"
#include "world/enemy_script.h"
#include "world/simple_joystick.h"

namespace prowl {

namespace {

// A remembered object that was picked up already is gone from the level; it cannot be picked
// (or counted) a second time.
bool in_level(const scene_object* o) { return o && o->active_self(); }

}  // namespace

// Only the lifting of the black image is scheduled here; nothing in this method switches it on. A
// rule of 0 seconds sets no timer and leaves the image as the scene has it.
void PlayerHandlerScript::start() {
  coincount = 0;
  GhostPickCount = 0;
  curentLevel = level_rules::played(profile(eng().store()).get(keys::CurrentLevel));
  const float lift = level_rules::rule(curentLevel).black_screen_seconds;
  if (lift > 0) invoke<&PlayerHandlerScript::BlackImgFalse>(lift);
}

// Walks from the controller's CL to child i, and on to that child's child j when j is not
// negative. A missing link at any step gives null, so callers need no checks of their own before
// the lookup.
scene_object* PlayerHandlerScript::level_child(std::size_t i, int j) const {
  scene_object* cl = Handler ? Handler->CL : nullptr;
  scene_object* c = cl ? cl->child(i) : nullptr;
  if (c && j >= 0) c = c->child(static_cast<std::size_t>(j));
  return c;
}

// ---- contacts

void PlayerHandlerScript::on_trigger_enter(scene_object& other) {
  const std::string& tag = other.tag();
  // Running into an animal is the cheetah's strike: its pounce plays (a dead one's collider is
  // off, so its body is not struck again).
  if (other.get_component<EnemyScript>())
    if (auto* a = object().get_component<animator>()) a->set_trigger("Attack");
  // The pick button shows only where a press does something on this level.
  const level_rules::level_rule& rule = level_rules::rule(curentLevel);
  if (tag == "Ghost") {
    Ghost = &other;
    // The pointer is kept on every level, but the button appears only where ghosts count.
    // PickBtnClicked tests the same rule, so the two conditions must change together.
    if (rule.ghosts_to_pick > 0) set_active(wired(*this, PickBtn), true);
  } else if (tag == "power") {
    power = &other;
    if (rule.power_unlocks_skill) set_active(wired(*this, PickBtn), true);
  } else if (tag == "Plant") {
    set_active(wired(*this, PickBtn), true);
    Plant = &other;
  } else if (tag == "Complete") {
    // Switched off before the ending starts, so that one contact uses the trigger up.
    other.set_active(false);
    if (level_rules::rule(curentLevel).short_trigger_ending)
      Newcompleteevent();
    else
      CompleteEventCall();
  } else if (tag == "Coin") {
    other.set_active(false);
    coincount = saturating_add(coincount, 1);
    if (Handler) {
      play(Handler->CoinSound);
      Handler->ShowCoinCount(coincount);
    }
    // The last coin ends the level; later coins must not start the completion again.
    const int coins = level_rules::rule(curentLevel).coins_to_complete;
    // The test is for equality, so it holds at one count only: with 5 coins to complete, the fifth
    // matches and a sixth compares 6 with 5 and passes by. A rule of 0 means coins never end the
    // level.
    if (coins > 0 && coincount == coins) CompleteEventCall();
  } else if (tag == "JumpStop") {
    other.set_active(false);
    JumpStopEventCall();
  } else if (tag == "Check") {
    play(wired(*this, picksound));
    set_active(wired(*this, finalpos), true);
    other.set_active(false);
  } else if (tag == "Check1") {
    play(wired(*this, picksound));
    other.set_active(false);
  } else if (tag == "Water") {
    // The end scene is switched on behind the black image, which lifts after 2 seconds. Completion
    // follows at 5, which leaves about 3 seconds of the scene in view.
    set_active(level_child(1, 1), false);
    other.set_active(false);
    set_active(wired(*this, BlackImg), true);
    set_active(wired(*this, level18endscene), true);
    invoke<&PlayerHandlerScript::BlackImgFalse>(2);
    invoke<&PlayerHandlerScript::GameComplete>(5);
    if (Handler) set_active(Handler->Player, false);
  } else if (tag == "Herb") {
    if (!rule.pick.empty()) set_active(wired(*this, PickBtn), true);
  }
  // Runs after every contact, whatever its tag, because the branches above change the pointers
  // that the icon is chosen from.
  show_pick_icon();
}

void PlayerHandlerScript::on_trigger_exit(scene_object& other) {
  const std::string& tag = other.tag();
  if (tag == "Ghost") {
    set_active(wired(*this, PickBtn), false);
    Ghost = nullptr;
  } else if (tag == "Plant") {
    set_active(wired(*this, PickBtn), false);
    Plant = nullptr;
  } else if (tag == "power") {
    set_active(wired(*this, PickBtn), false);
    power = nullptr;
  } else if (tag == "Herb") {
    // No pointer is kept for a herb, so hiding the button is all there is to undo.
    set_active(wired(*this, PickBtn), false);
  }
  show_pick_icon();
}

void PlayerHandlerScript::show_pick_icon() {
  // The pick button shows what a press would take: the carcass, the plant or the power in reach
  // (herbs are picked without a pointer kept to them).
  auto* b = PickBtn ? PickBtn->get_component<button>() : nullptr;
  if (!b) return;
  // When several pointers are set, the ghost wins over the plant and the plant over the power.
  // With none set, the plant marker also stands for a herb. This chooses the picture only; showing
  // and hiding the button is done elsewhere.
  b->icon = Ghost ? "head_ghost" : Plant ? "marker_plant" : power ? "marker_power" : "marker_plant";
}

// ---- the pick button

void PlayerHandlerScript::PickBtnClicked() {
  profile p(eng().store());
  // The level is read from the profile again at each press, so the rule used below follows the
  // stored value and not the one start saw.
  curentLevel = level_rules::played(p.get(keys::CurrentLevel));
  const level_rules::level_rule& rule = level_rules::rule(curentLevel);
  const level_rules::anchors here{Handler ? Handler->CL : nullptr};

  // The four steps from here on are not alternatives: one press can take a power, a ghost and a
  // plant and also run the level's pick list.
  if (rule.power_unlocks_skill && in_level(power)) {
    // Taken: it leaves no contact to end, so the button goes with it.
    power->set_active(false);
    power = nullptr;
    set_active(wired(*this, PickBtn), false);
    // Here 1 is written when the skill is gained, whatever the key's name suggests. It is stored
    // before checkforpowers is called, so the profile already holds the unlock by then.
    p.set(keys::SkillLocked(2), 1);
    // The skill is the player's at once: its button in play comes out from under its lock.
    if (Handler) Handler->checkforpowers();
  }

  if (rule.ghosts_to_pick > 0 && in_level(Ghost)) {
    set_active(wired(*this, PickBtn), false);
    Ghost->set_active(false);
    set_active(wired(*this, GhostinJaw), true);
    GhostPickCount = saturating_add(GhostPickCount, 1);
    // Equality runs the finishing steps once: with 3 ghosts to pick they run on the third and not
    // on a fourth.
    if (GhostPickCount == rule.ghosts_to_pick) level_rules::run(rule.ghosts_done, here);
  }

  if (in_level(Plant)) {
    if (auto* m = Plant->get_component<minimap_marker>()) m->hide();
    set_active(wired(*this, PickBtn), false);
    Plant->set_active(false);
    set_active(wired(*this, PlantinJaw), true);
  }

  // This step tests no object in reach: where the level has a pick list, every press that arrives
  // runs it.
  if (!rule.pick.empty()) {
    set_active(wired(*this, PickBtn), false);
    level_rules::run(rule.pick, here);
  }
  show_pick_icon();
}

// ---- level end

void PlayerHandlerScript::Newcompleteevent() {
  set_active(wired(*this, BlackImg), true);
  if (Handler) set_active(Handler->GameplayButtons, false);
  invoke<&PlayerHandlerScript::BlackImgFalse>(1);
  // The delays set the order, not the lines: completion comes at 0.5 seconds, while the image is
  // still black, and the image lifts at 1.
  invoke<&PlayerHandlerScript::GameComplete>(0.5F);
}

void PlayerHandlerScript::CompleteEventCall() {
  eng().log().write("Abc");
  set_active(wired(*this, BlackImg), true);
  if (Handler) set_active(Handler->GameplayButtons, false);
  // The same pattern at twice the length: completion at 1 second, lifting at 2. Keep the lifting
  // the later of the two, or the change shows.
  invoke<&PlayerHandlerScript::BlackImgFalse>(2);
  invoke<&PlayerHandlerScript::GameComplete>(1);
}

void PlayerHandlerScript::GameComplete() {
  if (Handler) Handler->Comp();
}

void PlayerHandlerScript::JumpStopEventCall() {
  set_active(wired(*this, BlackImg), true);
  // The bodies swap at 1 second, halfway through the 2 seconds of black, so the cut itself is not
  // seen.
  invoke<&PlayerHandlerScript::ChildOn>(1);
  invoke<&PlayerHandlerScript::BlackImgFalse>(2);
}

void PlayerHandlerScript::ChildOn() {
  // Climbs to the topmost object, since the bodies are found as its children 0, 1 and 2. Their
  // order in the scene therefore matters.
  scene_object* root = &object();
  while (root->parent()) root = root->parent();
  set_active(root->child(1), false);
  set_active(root->child(0), false);
  set_active(root->child(2), true);
  // The stick has to be pointed at the new body as well, or it would keep the one it had before
  // the swap.
  if (auto* stick = eng().find_component<SimpleJoystick>()) stick->PlayerAnimator = root->child(2);
}

void PlayerHandlerScript::BlackImgFalse() { set_active(wired(*this, BlackImg), false); }

void PlayerHandlerScript::Blackimgtrue() { set_active(wired(*this, BlackImg), true); }

void PlayerHandlerScript::delay() { eng().start_sequence(*this, attackdelay()); }

// Runs as a sequence: the controls go off, 0.75 seconds pass without blocking the game, and they
// come back on. An object without an animal_controller just waits.
sequence PlayerHandlerScript::attackdelay() {
  auto* controls = object().get_component<animal_controller>();
  if (controls) controls->set_enabled(false);
  co_await wait(0.75);
  if (controls) controls->set_enabled(true);
}

void PlayerHandlerScript::reflect(type_builder<PlayerHandlerScript>& b) {
  using T = PlayerHandlerScript;
  // Ghost, Plant, power and the counters are left out because they are state of the running level,
  // not wiring.
  b.field("PickBtn", &T::PickBtn)
      .field("GhostinJaw", &T::GhostinJaw)
      .field("PlantinJaw", &T::PlantinJaw)
      .field("Handler", &T::Handler)
      .field("finalpos", &T::finalpos)
      .field("BlackImg", &T::BlackImg)
      .field("level18endscene", &T::level18endscene)
      .field("picksound", &T::picksound)
      .op("PickBtnClicked", &T::PickBtnClicked)
      .op("Newcompleteevent", &T::Newcompleteevent)
      .op("CompleteEventCall", &T::CompleteEventCall)
      .op("JumpStopEventCall", &T::JumpStopEventCall)
      .op("ChildOn", &T::ChildOn)
      .op("GameComplete", &T::GameComplete)
      .op("BlackImgFalse", &T::BlackImgFalse)
      .op("Blackimgtrue", &T::Blackimgtrue)
      .op("delay", &T::delay);
}

// ---- level objects

void newcollider::on_trigger_enter(scene_object& other) {
  if (!other.compare_tag("Complete")) return;
  eng().log().write("Collide with cheetah");
  if (auto* h = eng().find_component<GameplayHandlerScript>()) {
    // The cliff is recorded as the cause only while no ending is under way, so it does not replace
    // the cause of an earlier one.
    if (h->ending() == GameplayHandlerScript::run_ending::none)
      h->set_fail_cause(std::string(cliff_cause));
    h->GameFail();
  }
}

void Colliderlevel16::on_trigger_enter(scene_object& other) {
  if (!other.compare_tag("Animal")) return;
  set_active(wired(*this, checkpoint2), true);
  play(wired(*this, sound));
  // Going off last is what limits this to one opening.
  object().set_active(false);
}

void Colliderlevel16::reflect(type_builder<Colliderlevel16>& b) {
  b.field("checkpoint2", &Colliderlevel16::checkpoint2).field("sound", &Colliderlevel16::sound);
}

void PlayerHandlerScript::validate(PlayerHandlerScript& ph, check_context& ctx) {
  // Pairs each wired pointer with its name, so one loop can report every unset field instead of
  // stopping at the first. Within this function the name hides the wired() helper used above.
  const std::pair<const void*, const char*> wired[] = {{ph.PickBtn, "PickBtn"},
                                                       {ph.GhostinJaw, "GhostinJaw"},
                                                       {ph.PlantinJaw, "PlantinJaw"},
                                                       {ph.Handler, "Handler"},
                                                       {ph.finalpos, "finalpos"},
                                                       {ph.BlackImg, "BlackImg"},
                                                       {ph.level18endscene, "level18endscene"},
                                                       {ph.picksound, "picksound"}};
  for (auto& [p, name] : wired)
    if (!p)
      ctx.fault(&ph.object(), std::string("PlayerHandlerScript field '") + name + "' is not set");
  // A missing PickBtn was reported by the loop already; this covers one that is set but carries no
  // button, where show_pick_icon would return without setting an icon.
  if (ph.PickBtn && !ph.PickBtn->get_component<button>())
    ctx.fault(ph.PickBtn, "the pick button has no Button");
  // The skill effects the controller switches on, by child index.
  for (std::size_t c = 2; c <= 7; ++c)
    if (!ph.object().child(c))
      ctx.fault(&ph.object(), "the player has no child " + std::to_string(c) +
                                  (c == 7 ? " (the shared skill effect)" : " (a skill effect)"));
  // The text joins the name this type is registered under to the op name given in reflect, so
  // renaming either means changing it here.
  ctx.want_buttons({{"PlayerHandlerScript.PickBtnClicked"}});
}

}  // namespace prowl
