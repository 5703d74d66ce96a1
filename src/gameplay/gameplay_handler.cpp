#include "gameplay/gameplay_handler.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/animal_controller.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/guards.h"
#include "engine/minimap.h"
#include "engine/orbit_camera.h"
#include "gameplay/fail_reason.h"
#include "gameplay/level_rules.h"
#include "gameplay/stars.h"
#include "profile/keys.h"
#include "profile/number_format.h"
#include "profile/profile.h"
#include "profile/saturate.h"
#include "profile/upgrades.h"

namespace prowl {

namespace {

// A bar left unwired is simply not drawn, so callers need no test of their own.
void set_bar(bar_image* b, float fill) {
  if (b) b->set_fill(fill);
}

void set_controller_enabled(scene_object* player, bool on) {
  if (!player) return;
  if (auto* c = player->get_component<animal_controller>()) c->set_enabled(on);
}

constexpr float stamina_full = 100;
constexpr float stamina_drain_per_second = 0.1F;
constexpr const char* stamina_out_of = " / 100";  // the HUD shows stamina out of stamina_full
constexpr float splash_to_dialog_seconds = 3;     // complete splash to the complete dialog
constexpr float next_button_seconds = 4;          // complete dialog to its Next button
constexpr float last_kill_to_complete_seconds = 2;
constexpr float damage_flash_seconds = 0.3F;
// How far a blow shakes the view, in metres.
constexpr float blow_shake_metres = 0.12F;
constexpr float fail_splash_seconds = 4;   // the fatal hit's splash before the fail dialog
constexpr float skill_effect_seconds = 2;  // the player holds still while a skill plays
constexpr float ignored_hit_health = 2;    // hits at or below this are ignored
constexpr int skill_count = 5;
constexpr std::size_t shared_skill_effect_child = 7;
// Rewards of a completed level, drawn from the shared generator: [from, to) each.
// The two flat bonuses are kept small so that kills earn most of a level's cash and the skins'
// prices fall along the campaign (docs/balance.md, Economy).
constexpr int stamina_reward_from = 40, stamina_reward_to = 80;
constexpr int coins_reward_from = 40, coins_reward_to = 80;
constexpr int kill_reward_from = 30, kill_reward_to = 60;  // per kill
constexpr int video_reward_times = 2;  // a watched rewarded video doubles the level's reward

// The far layers of scenery fade out early on phones; 0 leaves a layer to the far clip.
constexpr std::array<std::pair<int, float>, 6> cull_distances{
    {{6, 50}, {7, 300}, {8, 300}, {9, 100}, {10, 100}, {11, 50}}};

}  // namespace

// ---- scene start ------------------------------------------------------------------------------

void GameplayHandlerScript::start() {
  profile p(eng().store());
  eng().set_time_scale(1);
  eng().ads().show_banner_top();

  const int env = p.get(keys::ENV);
  if (env >= 1 && env <= 3) {
    if (auto* root = item(Env, env - 1)) set_active(*root, true);
    if (auto* sky = item(Mat, env == 1 ? 0 : 1)) eng().graphics().sky_material = *sky;
  }

  if (p.get(keys::Tutorial) != 0) {
    set_active(wired(*this, GameplayUI), true);
    set_active(wired(*this, TutorialUI), false);
    GameStart();
  } else {
    // The tutorial's steps point at the real controls, which work under it: the stick runs the
    // cheetah, as the first step asks.
    set_active(wired(*this, GameplayUI), true);
    set_active(wired(*this, TutorialUI), true);
  }

  coinsreward = 0;
  staminareward = 0;
  Killsreward = 0;
  totalreward = 0;
  if (runByDefault) runByDefault->raise(true);
}

// ---- level set-up -----------------------------------------------------------------------------

void GameplayHandlerScript::GameStart() {
  profile p(eng().store());
  checkforpowers();

  Levels.clear();
  if (LevelsObject) Levels = LevelsObject->children();
  eng().set_time_scale(1);

  if (ManinCamera) {
    ManinCamera->layer_cull_distances.fill(0);
    for (auto [layer, d] : cull_distances)
      ManinCamera->layer_cull_distances[static_cast<std::size_t>(layer)] = d;
  }

  if (Testing) {
    p.set(keys::SelectedMode, testMode);
    currentMode = p.get(keys::SelectedMode);
    p.set(keys::CurrentLevel, testLevel);
  }
  isGameStart = false;

  Cash = p.get(keys::Cash);
  set_text(wired(*this, CashText), std::to_string(Cash));
  Diamond = p.get(keys::Diamond);
  set_text(wired(*this, DiamondText), std::to_string(Diamond));

  health = p.get(keys::HealthGameplay);
  currenthealth = health;
  play_seconds_ = 0;
  defence = p.get(keys::Defence);
  attack = p.get(keys::Attack);

  Experience = p.get(keys::Experience);
  const float total_xp = p.get(keys::TotalExperience);
  set_bar(ExpereinceBar, Experience / total_xp);
  set_text(wired(*this, ExpereienceText),
           format_float(Experience) + " / " + format_float(total_xp));

  // A stored level past the last (21 once all are done) or below the first plays the nearest
  // real level; the stored value is left for the menus to own.
  curentLevel = level_rules::played(p.get(keys::CurrentLevel));
  const level_rules::level_rule& rule = level_rules::rule(curentLevel);

  if (rule.story_text)
    if (auto* t = item(cubobjectives, curentLevel - 1)) set_text(wired(*this, screenText), *t);
  if (auto* t = item(Objectives, curentLevel - 1)) set_text(wired(*this, ObjectiveText), *t);

  if (auto* pose = item(PlayerPos, curentLevel - 1); pose && *pose && Player) {
    Player->set_position((*pose)->position());
    Player->set_rotation((*pose)->rotation());
  }
  if (Player) {
    float yaw = std::fmod(Player->euler_angles().y, 360.0F);
    if (yaw < 0) yaw += 360.0F;
    // Both play cameras may carry a rig, and they are still inactive here.
    for (component* c : eng().active_scene().components())
      if (auto* orbit = dynamic_cast<orbit_camera*>(c); orbit && !orbit->destroyed())
        orbit->set_horizontal_angle(yaw);
  }

  // The story is told once: a retry of the level goes straight to its objective.
  if (rule.story_screen && p.get(keys::StorySeen) != curentLevel) {
    p.set(keys::StorySeen, curentLevel);
    eng().start_sequence(*this, blacktext());
  } else {
    set_active(wired(*this, ObjectiveDialog), true);
  }

  if (Player && rule.player_scale != 0)
    Player->set_local_scale({rule.player_scale, rule.player_scale, rule.player_scale});

  CL = nullptr;
  if (auto* root = item(Levels, curentLevel - 1)) CL = *root;
  set_active(CL, true);

  AddHealth(0);
  AddStamina(stamina_full);

  scene_object* targets = child_at(CL, {1});
  LevelWiseTotalKillCount = targets ? static_cast<int>(targets->child_count()) : 0;
  currentKillCount = 0;
  coins_shown_ = 0;
  if (auto* icon = item(TargetIcons, curentLevel - 1); icon && TargetCount)
    TargetCount->icon = *icon;
  UpdateKillCount(0);

  currentBus = p.get(keys::SelectedBus);
  if (GPSound) GPSound->object().set_active(p.get(keys::Sound) == 0);
  set_active(wired(*this, GameplayButtons), false);

  if (rule.family == level_rules::family_start::family2_at_marker && family2) {
    if (Cheetahpsolevel2) family2->set_position(Cheetahpsolevel2->position());
    family2->set_active(true);
  }
  if (rule.family == level_rules::family_start::family_at_player && Family) {
    if (Player) Family->set_position(Player->position());
    Family->set_active(true);
  }

  // Reports the level actually played, which differs from the store only when that is out of range.
  currentLevelGA = curentLevel;
  eng().analytics().initialize();
  eng().analytics().progression(progression_status::Start, p.get(keys::Mode) + " Gameplay Level " +
                                                               std::to_string(currentLevelGA));
}

sequence GameplayHandlerScript::blacktext() {
  // It stays until the player taps Begin or Skip, however long the reading takes.
  set_active(wired(*this, blackscreenText), true);
  co_return;
}

// ---- play -------------------------------------------------------------------------------------

void GameplayHandlerScript::ObjectiveOkBtnClicked() {
  set_active(wired(*this, ObjectiveDialog), false);
  set_active(wired(*this, GameplayButtons), true);
  isGameStart = true;
  // With the follow camera cam2 is switched off before cam comes on; the other levels only switch
  // cam2 on.
  if (level_rules::rule(curentLevel).follow_camera) {
    set_active(wired(*this, cam2), false);
    set_active(wired(*this, cam), true);
  } else {
    set_active(wired(*this, cam2), true);
  }
  // Runs the level's own opening actions on the objects that level_anchors gathers, once play has
  // begun.
  level_rules::run(level_rules::rule(curentLevel).play_start, level_anchors());
  if (profile(eng().store()).get(keys::ENV) == 1) set_active(wired(*this, SnowParticals), true);
}

level_rules::anchors GameplayHandlerScript::level_anchors() const {
  // Cheetahlevel2 is passed by address, so the result must not outlive this script; use it at
  // once, as the callers here do.
  return {CL, &Cheetahlevel2, Cheetahlevel3, Family, family2, Player};
}

void GameplayHandlerScript::update() {
  if (!isGameStart) return;
  if (level_rules::rule(curentLevel).moves && !Move.empty()) Move.raise();
  if (stamina < 0) {
    if (ending_ == run_ending::none) fail_cause_ = stamina_cause;
    GameFail();
    return;
  }
  if (ending_ == run_ending::none) play_seconds_ += eng().delta_time();
  stamina -= eng().delta_time() * stamina_drain_per_second;
  set_bar(StaminaBar, stamina / stamina_full);
  set_text(wired(*this, StaminaText), std::to_string(static_cast<int>(stamina)) + stamina_out_of);
}

void GameplayHandlerScript::skip() {
  // The first child of the level's root is the intro, brought back only where the level's rule
  // asks for it.
  if (level_rules::rule(curentLevel).skip_restores_intro) set_active(child_at(CL, {0}), true);
}

// ---- pause and leaving ------------------------------------------------------------------------

void GameplayHandlerScript::PauseBtnClicked() {
  // Stops game time, and with it the stamina drain; the dialog's own buttons must set the scale
  // back to 1.
  eng().set_time_scale(0);
  set_active(wired(*this, PauseDialog), true);
  Adcall();
}

void GameplayHandlerScript::ResumeBtnClicked() {
  eng().set_time_scale(1);
  set_active(wired(*this, PauseDialog), false);
}

void GameplayHandlerScript::save_pending_completion() {
  // Comp marks the ending long before GameComplete saves it. Leaving in between would lose the
  // level, so the save is made now; a failed or unfinished run saves nothing.
  if (ending_ == run_ending::complete && !completion_saved_) GameComplete();
}

void GameplayHandlerScript::RestartBtnClicked() {
  // Comes before the test below because the save raises totalLevels: finishing level 20 makes it
  // 21, and the restart then leads to the main menu.
  save_pending_completion();
  eng().set_time_scale(1);
  // Once the last level is done there is nothing to replay here.
  if (totalLevels >= last_level + 1)
    eng().load_scene("MainMenu");
  else
    eng().reload_scene();
}

void GameplayHandlerScript::HomeBtnClicked() {
  // Leaving during the completion splash keeps the level's progress and reward.
  save_pending_completion();
  eng().set_time_scale(1);
  eng().load_scene("MainMenu");
}

// ---- completion -------------------------------------------------------------------------------

void GameplayHandlerScript::Comp() {
  // The first ending of a run holds: a second route to completion, or a completion after the
  // fatal hit, does nothing until the level is loaded again.
  if (ending_ != run_ending::none) return;
  // Claimed at once and not when the dialog opens, so a hit or empty stamina during the splash
  // cannot turn a won level into a failure.
  ending_ = run_ending::complete;
  const level_rules::level_rule& rule = level_rules::rule(curentLevel);
  level_rules::run(rule.completion, level_anchors());
  // Starts the timed chain: the splash after the level's own delay, the dialog 3 seconds later and
  // the Next button 4 seconds after that.
  invoke<&GameplayHandlerScript::Final>(rule.splash_delay_seconds);
  play(wired(*this, CompleteSound));
}

void GameplayHandlerScript::Final() {
  set_active(wired(*this, CompleteSplash), true);
  invoke<&GameplayHandlerScript::GameComplete>(splash_to_dialog_seconds);
}

void GameplayHandlerScript::GameComplete() {
  if (completion_saved_) return;
  completion_saved_ = true;
  profile p(eng().store());
  set_active(wired(*this, CompleteSplash), false);
  set_active(wired(*this, GameplayButtons), false);
  set_active(wired(*this, CompleteDialog), true);
  isGameStart = false;

  currentMode = p.get(keys::SelectedMode);
  // Progress follows the level actually played: a stored 0 or 21 plays level 1 or 20.
  const int stored = p.get(keys::CurrentLevel);
  curentLevel = level_rules::played(stored);
  store_stars(p, curentLevel);
  totalLevels = p.get(keys::totalLevels);
  if (curentLevel == totalLevels || stored <= last_level) {
    if (curentLevel == totalLevels) {
      totalLevels = saturating_add(totalLevels, 1);
      curentLevel = totalLevels;
    }
    p.set(keys::CurrentLevel, curentLevel);
    p.set(keys::totalLevels, totalLevels);
  }

  // Three draws from the shared generator, always in this order.
  auto& rnd = eng().random();
  staminareward = rnd.range(stamina_reward_from, stamina_reward_to);
  set_text(wired(*this, StaminaRewardText), std::to_string(staminareward));
  coinsreward = rnd.range(coins_reward_from, coins_reward_to);
  set_text(wired(*this, CoinsRewardText), std::to_string(coinsreward));
  Killsreward = saturating_mul(rnd.range(kill_reward_from, kill_reward_to), currentKillCount);
  set_text(wired(*this, KilsRewardText), std::to_string(Killsreward));
  totalreward = saturating_add(saturating_add(staminareward, coinsreward), Killsreward);
  set_text(wired(*this, TotalRewardText), std::to_string(totalreward));

  Adcall();
  AddCash(totalreward);
  invoke<&GameplayHandlerScript::nextbtnTrue>(next_button_seconds);
  eng().analytics().progression(progression_status::Complete,
                                "Gameplay Level " + std::to_string(currentLevelGA));
}

void GameplayHandlerScript::store_stars(profile& p, int level) {
  level_par par;
  const auto at = static_cast<std::size_t>(level - 1);
  if (at < ParTimes.size()) par.time_s = ParTimes[at];
  if (at < ParHealth.size()) par.health_percent = ParHealth[at];
  const float kept = health > 0 ? 100 * currenthealth / health : 0;
  stars_ = level_stars(play_seconds_, kept, par);
  show_stars(CompleteStars, stars_);
  // A better finish replaces a worse one; a worse one leaves the best standing.
  if (stars_ > p.get(keys::LevelStars(level))) p.set(keys::LevelStars(level), stars_);
}

void GameplayHandlerScript::nextbtnTrue() { set_active(wired(*this, NextBtn), true); }

void GameplayHandlerScript::VideoButtonClicked() {
  if (doubled_ || !eng().ads().rewarded_available()) return;
  std::weak_ptr<void> alive = lifetime();
  eng().ads().show_rewarded([this, alive](bool completed) {
    if (alive.expired()) return;  // the scene went away while the video played
    CompleteMethod(completed);
  });
}

void GameplayHandlerScript::CompleteMethod(bool completed) {
  // One double per completion: a second video, or one closing after the first, pays nothing.
  if (!completed || doubled_) return;
  doubled_ = true;
  // The level's reward was paid once already; the video pays it again.
  set_text(wired(*this, TotalRewardText), std::to_string(video_reward_times * totalreward));
  AddCash(totalreward);
  set_active(wired(*this, VideoBtn), false);
}

// ---- failure ----------------------------------------------------------------------------------

void GameplayHandlerScript::GameFail() {
  // The first ending of a run holds: a completion, a fail already shown, or the fatal hit's
  // splash (whose own call shows the dialog) leaves a second failure nothing to do.
  if (ending_ == run_ending::complete || fail_shown_ || dying_) return;
  fail_shown_ = true;
  ending_ = run_ending::fail;
  isGameStart = false;
  set_active(wired(*this, FailSplash), false);
  const fail_reason why = explain_fail(fail_cause_);
  set_text(wired(*this, FailReasonText), why.what);
  set_text(wired(*this, FailTipText), why.tip);
  set_active(wired(*this, FailDialog), true);
  play(wired(*this, FailSound));
  Adcall();
  eng().analytics().progression(progression_status::Fail,
                                "Gameplay Level " + std::to_string(currentLevelGA));
}

void GameplayHandlerScript::FinalFail() {
  dying_ = false;
  set_active(wired(*this, FailSplash), false);
  GameFail();
}

void GameplayHandlerScript::Adcall() {
  eng().log().write("Addcalled");
  // With no advertisement ready the game just goes on; nothing waits for one.
  if (eng().ads().interstitial_available()) eng().ads().show_interstitial();
}

void GameplayHandlerScript::CP() {
  if (!eng().links().open("market://details?id=" + eng().identity().cross_promo_package_id))
    set_text(LinkNote, "No browser could be opened here");
}

// ---- skills -----------------------------------------------------------------------------------

void GameplayHandlerScript::checkforpowers() {
  profile p(eng().store());
  // Skills are numbered from 1 in the profile and from 0 in the marker list. A stored 1 hides the
  // marker, and missing markers are skipped.
  for (int i = 1; i <= skill_count; ++i)
    if (p.get(keys::SkillLocked(i)) == 1)
      if (auto* marker = item(skillunlocked, i - 1)) set_active(*marker, false);
}

void GameplayHandlerScript::SkillBtnClicked(int Skillno) {
  // The delayed call takes no argument, so the number travels in a field; a second click before it
  // runs replaces the first.
  skNo = Skillno;
  invoke<&GameplayHandlerScript::EnabledParticals>(0);
}

void GameplayHandlerScript::EnabledParticals() {
  if (Player) {
    set_active(Player->child(shared_skill_effect_child), true);
    // The player holds still while the skill plays.
    set_controller_enabled(Player, false);
    // Skill -1 (none chosen) shows the shared effect alone; no skill number overflows here.
    if (skNo >= -1) set_active(Player->child(static_cast<std::size_t>(skNo) + 1U), true);
  }
  invoke<&GameplayHandlerScript::DisabledParticals>(skill_effect_seconds);
}

void GameplayHandlerScript::DisabledParticals() {
  // Tested again because this runs from a timer, apart from the check made when the skill began.
  if (!Player) return;
  set_active(Player->child(shared_skill_effect_child), false);
  set_controller_enabled(Player, true);
}

// ---- vitals, currencies and kills -------------------------------------------------------------

void GameplayHandlerScript::show_health() {
  // A maximum of 0 shows an empty bar in place of a division by zero.
  set_bar(HealthBar, health != 0 ? currenthealth / health : 0);
  set_text(wired(*this, HealthText), format_float(currenthealth) + " / " + format_float(health));
}

void GameplayHandlerScript::AddHealth(float /*h*/) {
  // Full health is this run's maximum, so bought health upgrades count from the first frame.
  if (currenthealth > health) currenthealth = health;
  // The argument is unused: a call caps the current health at the maximum and redraws it, but
  // heals nothing.
  show_health();
}

void GameplayHandlerScript::AddStamina(float s) {
  // Only the upper end is capped. A negative amount may take stamina below 0, which update then
  // treats as a failure.
  stamina = std::min(stamina + s, stamina_full);
  set_bar(StaminaBar, stamina / stamina_full);
  set_text(wired(*this, StaminaText), format_float(stamina) + stamina_out_of);
}

void GameplayHandlerScript::AddExperience(float h) {
  profile p(eng().store());
  const float total = p.get(keys::TotalExperience);
  const float stored = p.get(keys::Experience);
  float next = 0;
  if (stored >= total) {
    // The gain that finds the bar full only raises the level.
    p.set(keys::PlayerLevel, saturating_add(p.get(keys::PlayerLevel), 1));
    play(wired(*this, LevelUpSound));
  } else {
    next = stored + h;
  }
  Experience = next;
  set_bar(ExpereinceBar, next / total);
  set_text(wired(*this, ExpereienceText), format_float(next) + " / " + format_float(total));
  p.set(keys::Experience, next);
}

void GameplayHandlerScript::AddCash(int Val) {
  profile p(eng().store());
  // Starts from the stored amount and not from the field, so changes made elsewhere are kept. The
  // sum saturates, so a very rich player's cash cannot wrap to a negative number.
  Cash = saturating_add(p.get(keys::Cash), Val);
  p.set(keys::Cash, Cash);
}

void GameplayHandlerScript::AddDiamond(int Val) {
  profile p(eng().store());
  // Read afresh from the store and saturated in the same way as cash.
  Diamond = saturating_add(p.get(keys::Diamond), Val);
  set_text(wired(*this, DiamondText), std::to_string(Diamond));
  p.set(keys::Diamond, Diamond);
}

void GameplayHandlerScript::UpdateKillCount(int val) {
  currentKillCount = saturating_add(currentKillCount, val);
  if (counts_coins())
    ShowCoinCount(coins_shown_);
  else
    set_text(wired(*this, TargetCount),
             std::to_string(currentKillCount) + " / " + std::to_string(LevelWiseTotalKillCount));
  // Equality, so kills past the target schedule nothing more.
  if (level_rules::rule(curentLevel).completes_by_kills &&
      currentKillCount == LevelWiseTotalKillCount)
    invoke<&GameplayHandlerScript::Comp>(last_kill_to_complete_seconds);
}

// A level that coins alone end counts coins at the top, not kills.
bool GameplayHandlerScript::counts_coins() const {
  const level_rules::level_rule& r = level_rules::rule(curentLevel);
  return r.coins_to_complete > 0 && !r.coins_beside_hunt;
}

void GameplayHandlerScript::ShowCoinCount(int coins) {
  coins_shown_ = coins;
  if (!counts_coins()) return;
  set_text(wired(*this, TargetCount),
           std::to_string(coins) + " / " +
               std::to_string(level_rules::rule(curentLevel).coins_to_complete));
}

void GameplayHandlerScript::DamageCall(float h) {
  // Hits at or below 2 health are ignored so the fail splash shows once.
  if (currenthealth <= ignored_hit_health) return;
  eng().log().write("damagecall");
  h = upgrades::blow_taken(h, defence);
  currenthealth -= h;
  if (Player) {
    if (auto* c = Player->get_component<animal_controller>())
      c->change_stat(animal_stat_health, -h);
    if (auto* a = Player->get_component<animator>()) a->set_trigger("Hurt");
  }
  show_health();
  // The view shakes a moment, unless the player asked for less motion.
  if (graphics_settings& g = eng().graphics(); !g.reduced_motion) {
    g.shake = blow_shake_metres;
    g.shake_at = eng().unscaled_time();
  }
  set_active(wired(*this, DamageEffect), true);
  if (AttackingAnimal == "Bear") play(wired(*this, BearAttackSound));
  if (AttackingAnimal == "Deer") play(wired(*this, DeerAttackSound));
  if (AttackingAnimal == "Fox") play(wired(*this, FoxAttackSound));
  if (AttackingAnimal == "Pig") play(wired(*this, PigAttackSound));
  invoke<&GameplayHandlerScript::DamageEffectCall>(damage_flash_seconds);
  if (currenthealth < ignored_hit_health && ending_ == run_ending::none) {
    ending_ = run_ending::fail;
    dying_ = true;
    fail_cause_ = AttackingAnimal;
    set_active(wired(*this, FailSplash), true);
    invoke<&GameplayHandlerScript::FinalFail>(fail_splash_seconds);
  }
}

void GameplayHandlerScript::DamageEffectCall() { set_active(wired(*this, DamageEffect), false); }

// ---- data binding -----------------------------------------------------------------------------

void GameplayHandlerScript::reflect(type_builder<GameplayHandlerScript>& b) {
  using G = GameplayHandlerScript;
  b.field("Testing", &G::Testing)
      .field("testLevel", &G::testLevel)
      .field("testMode", &G::testMode)
      .field("Env", &G::Env)
      .field("PauseDialog", &G::PauseDialog)
      .field("CompleteDialog", &G::CompleteDialog)
      .field("FailDialog", &G::FailDialog)
      .field("ObjectiveDialog", &G::ObjectiveDialog)
      .field("GameplayButtons", &G::GameplayButtons)
      .field("skillunlocked", &G::skillunlocked)
      .field("Objectives", &G::Objectives)
      .field("cubobjectives", &G::cubobjectives)
      .field("blackscreenText", &G::blackscreenText)
      .field("screenText", &G::screenText)
      .field("HealthText", &G::HealthText)
      .field("StaminaText", &G::StaminaText)
      .field("ExpereienceText", &G::ExpereienceText)
      .field("TargetCount", &G::TargetCount)
      .custom_field("TargetIcons",
                    [](G& g, const nlohmann::json& j, load_context& ctx) {
                      field_codec<std::vector<std::string>>::decode(g.TargetIcons, j, ctx);
                      for (const std::string& icon : g.TargetIcons) ctx.check_icon(icon);
                    })
      .field("HealthBar", &G::HealthBar)
      .field("StaminaBar", &G::StaminaBar)
      .field("ExpereinceBar", &G::ExpereinceBar)
      .field("health", &G::health)
      .field("currenthealth", &G::currenthealth)
      .field("stamina", &G::stamina)
      .field("CashText", &G::CashText)
      .field("DiamondText", &G::DiamondText)
      .field("ObjectiveText", &G::ObjectiveText)
      .field("Cash", &G::Cash)
      .field("Diamond", &G::Diamond)
      .field("LevelWiseTotalKillCount", &G::LevelWiseTotalKillCount)
      .field("currentKillCount", &G::currentKillCount)
      .field("isGameStart", &G::isGameStart)
      .field("cam", &G::cam)
      .field("cam2", &G::cam2)
      .field("Player", &G::Player)
      .field("LevelsObject", &G::LevelsObject)
      .field("PlayerPos", &G::PlayerPos)
      .field("ManinCamera", &G::ManinCamera)
      .field("AngrySound", &G::AngrySound)
      .field("LevelUpSound", &G::LevelUpSound)
      .field("CompleteSound", &G::CompleteSound)
      .field("FailSound", &G::FailSound)
      .field("CoinSound", &G::CoinSound)
      .field("GPSound", &G::GPSound)
      .field("BearAttackSound", &G::BearAttackSound)
      .field("BearDieSound", &G::BearDieSound)
      .field("DeerAttackSound", &G::DeerAttackSound)
      .field("DeerDieSound", &G::DeerDieSound)
      .field("PigAttackSound", &G::PigAttackSound)
      .field("PigDieSound", &G::PigDieSound)
      .field("FoxAttackSound", &G::FoxAttackSound)
      .field("FoxDieSound", &G::FoxDieSound)
      .field("DamageEffect", &G::DamageEffect)
      .field("Family", &G::Family)
      .field("InsGhost", &G::InsGhost)
      .field("family2", &G::family2)
      .field("AttackingAnimal", &G::AttackingAnimal)
      .field("Mat", &G::Mat)
      .field("GameplayUI", &G::GameplayUI)
      .field("TutorialUI", &G::TutorialUI)
      .field("SnowParticals", &G::SnowParticals)
      .field("CoinsRewardText", &G::CoinsRewardText)
      .field("StaminaRewardText", &G::StaminaRewardText)
      .field("KilsRewardText", &G::KilsRewardText)
      .field("TotalRewardText", &G::TotalRewardText)
      .field("NextBtn", &G::NextBtn)
      .field("VideoBtn", &G::VideoBtn)
      .field("FailReasonText", &G::FailReasonText)
      .field("FailTipText", &G::FailTipText)
      .field("CompleteStars", &G::CompleteStars)
      .field("ParTimes", &G::ParTimes)
      .field("ParHealth", &G::ParHealth)
      .field("LinkNote", &G::LinkNote)
      .field("CompleteSplash", &G::CompleteSplash)
      .field("FailSplash", &G::FailSplash)
      .field("runByDefault", &G::runByDefault)
      .field("Cheetahlevel2", &G::Cheetahlevel2)
      .field("Cheetahlevel3", &G::Cheetahlevel3)
      .field("Cheetahpsolevel2", &G::Cheetahpsolevel2);
  b.op("GameStart", &G::GameStart)
      .op("ObjectiveOkBtnClicked", &G::ObjectiveOkBtnClicked)
      .op("PauseBtnClicked", &G::PauseBtnClicked)
      .op("ResumeBtnClicked", &G::ResumeBtnClicked)
      .op("RestartBtnClicked", &G::RestartBtnClicked)
      .op("HomeBtnClicked", &G::HomeBtnClicked)
      .op("Comp", &G::Comp)
      .op("Final", &G::Final)
      .op("GameComplete", &G::GameComplete)
      .op("nextbtnTrue", &G::nextbtnTrue)
      .op("VideoButtonClicked", &G::VideoButtonClicked)
      .op("CompleteMethod", &G::CompleteMethod)
      .op("GameFail", &G::GameFail)
      .op("FinalFail", &G::FinalFail)
      .op("Adcall", &G::Adcall)
      .op("CP", &G::CP)
      .op("SkillBtnClicked", &G::SkillBtnClicked)
      .op("EnabledParticals", &G::EnabledParticals)
      .op("DisabledParticals", &G::DisabledParticals)
      .op("checkforpowers", &G::checkforpowers)
      .op("skip", &G::skip)
      .op("AddHealth", &G::AddHealth)
      .op("AddStamina", &G::AddStamina)
      .op("AddExperience", &G::AddExperience)
      .op("AddCash", &G::AddCash)
      .op("AddDiamond", &G::AddDiamond)
      .op("UpdateKillCount", &G::UpdateKillCount)
      .op("DamageCall", &G::DamageCall)
      .op("DamageEffectCall", &G::DamageEffectCall);
}

}  // namespace prowl
