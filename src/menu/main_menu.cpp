/*
 * Runs the main menu from the player's profile: start covers the scene and waits, AnimationStart
 * decides whether the opening still holds the menu back, and MainStart fills the labels, marks and
 * settings once. From then on update compares the profile with the values last shown and refreshes
 * the upgrade and environment rows when they differ; it also keeps the gift countdown going.
 * Handlers that change a balance or a stat write it both to the profile and to labels. The refresh
 * methods read the profile again, so they must come after those writes.
 */
#include "menu/main_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/guards.h"
#include "menu/name_and_flag.h"
#include "menu/video_button.h"
#include "profile/keys.h"
#include "profile/number_format.h"
#include "profile/profile.h"
#include "profile/saturate.h"
#include "profile/timestamp.h"
#include "profile/upgrades.h"

namespace prowl {

namespace {

// The game's package id is appended directly to this, so it has to end in "id=".
constexpr const char* store_page_link = "market://details?id=";
constexpr const char* no_browser_text = "No browser could be opened here";

// One attribute's row: its keys and labels.
struct attribute_row {
  // The keys are held by reference, so a row may only be built from keys that outlive it, as those
  // in keys:: do.
  const int_key& level;
  const int_key& price;
  text_label* level_label;
  text_label* price_label;
};

// Pays for one upgrade: false (and a log line) when the cash does not cover the price.
bool pay_upgrade(engine& e, profile& p, const attribute_row& row, text_label* cash_label) {
  // Level, cash and price are read before the first write, so a refusal leaves the profile and the
  // labels as they were. With cash 500 and price 200, the cash becomes 300, the level rises by one
  // and the price by upgrades::price_step. The stat itself is not raised here: the caller does
  // that after a true result.
  const int level = p.get(row.level);
  int cash = p.get(keys::Cash);
  const int price = p.get(row.price);
  // Cash equal to the price is enough and leaves 0.
  if (cash < price) {
    e.log().write("Not Enough Cash");
    return false;
  }
  cash = saturating_sub(cash, price);
  set_text(cash_label, std::to_string(cash));
  p.set(keys::Cash, cash);
  // Level and price saturate, so a very long run of upgrades stops at the limit of int instead of
  // overflowing.
  const int next_level = saturating_add(level, 1);
  const int next_price = saturating_add(price, upgrades::price_step);
  set_text(row.level_label, std::to_string(next_level));
  p.set(row.level, next_level);
  set_text(row.price_label, std::to_string(next_price));
  p.set(row.price, next_price);
  return true;
}

// Presses land on whole tenths, whatever was set by hand: 85 goes to 90 or to 80.
void step_volume(profile p, const int_key& key, int tenths) {
  // A stored value outside 0 to 100 is pulled into range first, so the rounding starts from a real
  // percentage.
  const int now = std::clamp(p.get(key), 0, 100);
  // Going up rounds down before adding, and going down rounds up before subtracting, so an exact
  // tenth moves a full step: 80 down gives ((80 + 9) / 10 - 1) * 10 = 70. At the ends, 100 up
  // gives 110 and 0 down gives -10, which the clamp below brings back to 100 and 0.
  const int next = tenths > 0 ? (now / 10 + tenths) * 10 : ((now + 9) / 10 + tenths) * 10;
  p.set(key, std::clamp(next, 0, 100));
}

}  // namespace

void MainMenuScript::start() {
  // The time scale belongs to the engine and not to this screen, so the menu sets it instead of
  // relying on the value it finds.
  eng().set_time_scale(1);
  set_active(wired(*this, Loading), true);
  // The opening and its story play once for a profile; later visits wait out the delay only.
  if (profile(eng().store()).get(keys::MainMenuAnim) != 0) {
    // Switching the animator off also makes opening_playing false, which lets AnimationStart go on
    // to MainStart when the wait is over.
    if (auto* a = object().get_component<animator>()) a->set_enabled(false);
    set_active(wired(*this, AnimItems), false);
  }
  invoke<&MainMenuScript::AnimationStart>(5);
}

bool MainMenuScript::opening_playing() const {
  const auto* a = object().get_component<animator>();
  if (!a || !a->is_active_and_enabled()) return false;
  // A clip holds the menu back only while its flag is set and its time is short of its length.
  // Looping clips are passed over: they have no end to wait for and could keep the menu closed for
  // good.
  for (const auto& clip : a->clips)
    if (!clip.loop && a->get_bool(clip.flag) && clip.time < clip.length) return true;
  return false;
}

// Called once by the timer from start. When it returns early nothing here schedules it again, so
// the set-up then depends on the opening itself or on its skip button.
void MainMenuScript::AnimationStart() {
  // While the opening tells its story, its end or the skip button sets the menu up.
  if (opening_playing()) return;
  profile p(eng().store());
  if (p.get(keys::MainMenuAnim) != 0)
    MainStart();
  else
    invoke<&MainMenuScript::MainStart>(0);
}

void MainMenuScript::MainStart() {
  // Once per visit: the opening's end, the delay and the skip button may all ask for it.
  if (set_up_) return;
  // Set before the work begins, so a repeated request returns at once and the ads, the music and
  // the analytics are not started a second time.
  set_up_ = true;
  profile p(eng().store());
  // Written at the set-up and not when the opening begins, so a player who leaves halfway through
  // sees the opening again on the next visit.
  p.set(keys::MainMenuAnim, 1);
  set_active(wired(*this, Loading), false);
  set_active(wired(*this, skipbtn), false);
  set_active(wired(*this, AnimItems), false);
  set_active(wired(*this, MainMenuItems), true);

  eng().ads().initialize();
  eng().ads().show_banner_top();

  // Stored choices go through the same handlers as button presses, which sets the marks, applies
  // the quality and starts or stops the music. The handlers also write the choice back to the
  // profile.
  SelectQuality(p.get(keys::Quality));
  SelectSound(p.get(keys::Sound));
  show_volumes();

  show_cash(p.get(keys::Cash));
  const std::string diamonds = std::to_string(p.get(keys::Diamond));
  set_text(wired(*this, Diamondtext), diamonds);
  set_text(wired(*this, DiamondTextShop), diamonds);

  // The countdown reads this member and not the profile, so it has to be loaded here and replaced
  // whenever a gift is paid.
  lastChestOpen = load_stamp(p, keys::LastChestOpen1);

  flagno = p.get(keys::Flag);
  // Every flag is hidden first, so the one chosen next is the only one left showing.
  HideFlags();
  set_active(entry(Flag, flagno), true);

  set_text(wired(*this, NameText), p.get(keys::Name));

  const std::string level = std::to_string(p.get(keys::PlayerLevel));
  set_text(wired(*this, PlayerLevelText), "LVL " + level);
  set_text(wired(*this, PlayerLevelTextStats), level);

  const std::string attack = std::to_string(p.get(keys::Attack));
  set_text(wired(*this, CPText), "CP " + attack);

  const float experience = p.get(keys::Experience);
  // Despite its name this is the amount the bar is measured against: experience 50 with 200 here
  // fills it to 0.25 and reads as 50 / 200.
  TotalExperience = p.get(keys::TotalExperience);
  // A zero requirement can only come from outside; an empty bar beats a bar of NaN.
  if (ExperienceBar)
    ExperienceBar->set_fill(TotalExperience > 0 ? experience / TotalExperience : 0);
  const std::string exp_text = format_float(experience) + " / " + format_float(TotalExperience);
  set_text(wired(*this, ExperienceText), exp_text);
  set_text(wired(*this, ExperienceTextStats), exp_text);

  set_text(wired(*this, HuntedAnimalsText), std::to_string(p.get(keys::HuntedAnimals)));
  set_text(wired(*this, AttackTextStats), attack);
  set_text(wired(*this, DefenceTextStats), std::to_string(p.get(keys::Defence)));

  // A stored gender other than 1 is passed on as 2, and since GenderClick stores what it is given,
  // the profile holds 1 or 2 afterwards.
  GenderClick(p.get(keys::Gender) == 1 ? 1 : 2);

  set_text(wired(*this, HealthAttributeText), std::to_string(p.get(keys::HealthAttribute)));
  set_text(wired(*this, HealthAmount), std::to_string(p.get(keys::UpgradeHealthCash)));
  set_text(wired(*this, DefenceAttributeText), std::to_string(p.get(keys::DefenceAttribute)));
  set_text(wired(*this, DefenceAmount), std::to_string(p.get(keys::UpgradeDefenceCash)));
  set_text(wired(*this, AttackattributeText), std::to_string(p.get(keys::AttackAttribute)));
  set_text(wired(*this, AttackAmount), std::to_string(p.get(keys::UpgradeAttackCash)));

  set_text(wired(*this, HealthTextStats), format_float(p.get(keys::HealthGameplay)));
  // These two also remember the values they have shown, so the next update finds no difference and
  // does not repeat the work.
  show_upgrades();
  show_environments();

  eng().analytics().initialize();
  eng().analytics().progression(progression_status::Start, "MainMenu");
}

void MainMenuScript::skipon() { set_active(wired(*this, skipbtn), true); }

// The story runs as a sequence beside the menu, so the animation event that calls this returns
// without waiting for the lines.
void MainMenuScript::DisplayText1() { eng().start_sequence(*this, story_texts()); }

sequence MainMenuScript::story_texts() {
  // The label's whole object is switched off between lines, which leaves a pause of one second
  // without text. Lines therefore begin at 0, 8, 16 and 24 seconds, and the sequence ends at 32
  // with the last line still showing.
  scene_object* label = DisplayText ? &DisplayText->object() : nullptr;
  set_text(wired(*this, DisplayText), "Welcome to Fennoral.");
  co_await wait(7);
  set_active(label, false);
  co_await wait(1);
  set_active(label, true);
  set_text(wired(*this, DisplayText), "You are leader of your Kestamar.");
  co_await wait(7);
  set_active(label, false);
  co_await wait(1);
  set_active(label, true);
  set_text(wired(*this, DisplayText), "Get use to Game Controls.");
  co_await wait(7);
  set_active(label, false);
  co_await wait(1);
  set_active(label, true);
  set_text(wired(*this, DisplayText), "Successfully Raise your family in the Jungle.");
  co_await wait(8);
}

void MainMenuScript::HideFlags() {
  for (scene_object* f : Flag) set_active(f, false);
}

void MainMenuScript::update() {
  // Refreshed on each update, because whether a video can be played may change while the menu is
  // open.
  if (VideoBtnShop) show_video_button(eng(), VideoBtnShop);
  if (set_up_) {
    // Another screen may have bought, paid or chosen: the menu follows the profile.
    profile p(eng().store());
    if (p.get(keys::Cash) != shown_cash_) show_upgrades();
    if (p.get(keys::ENV) != shown_env_ || p.get(keys::TotalEnv) != shown_total_env_)
      show_environments();
  }
  // This call also sets the state of the gift buttons, so it runs on each update and ahead of the
  // early return. Only a waiting gift needs the countdown texts below.
  const bool ready = isChestReady();
  set_active(GiftMenuMark, ready);
  if (GiftWaitText) set_active(&GiftWaitText->object(), !ready);
  if (ready) return;
  const std::string left = format_countdown(gift_seconds_left());
  set_text(wired(*this, chestTimer), left);
  set_text(GiftWaitText, "Next gift in " + left);
}

void MainMenuScript::show_upgrades() {
  profile p(eng().store());
  // Recorded here so that update can tell when the cash has moved. A gift or AddCash changes the
  // cash without calling this method, and the next update then brings the dimming up to date.
  shown_cash_ = p.get(keys::Cash);
  show_next_tiers();
  struct row {
    const int_key* price;
    scene_object* btn;
  };
  for (const row& r : {row{&keys::UpgradeHealthCash, HealthUpgradeBtn},
                       row{&keys::UpgradeDefenceCash, DefenceUpgradeBtn},
                       row{&keys::UpgradeAttackCash, AttackUpgradeBtn}}) {
    // Dimmed, not shut: a press still says how much is missing.
    if (auto* b = r.btn ? r.btn->get_component<button>() : nullptr)
      b->dimmed = shown_cash_ < p.get(*r.price);
  }
}

void MainMenuScript::show_environments() {
  profile p(eng().store());
  shown_env_ = p.get(keys::ENV);
  shown_total_env_ = p.get(keys::TotalEnv);
  // Environments count from 1 and the lists from 0. With three buttons and TotalEnv at 2,
  // environments 1 and 2 can be pressed and 3 keeps its lock; the mark goes to the one equal to
  // ENV.
  for (std::size_t i = 0; i < ModeButtons.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    const bool open = k <= shown_total_env_;
    if (auto* b = ModeButtons[i] ? ModeButtons[i]->get_component<button>() : nullptr)
      b->interactable = open;
    set_active(entry(ModeLocks, static_cast<int>(i)), !open);
    set_active(entry(ModeMarks, static_cast<int>(i)), k == shown_env_);
  }
}

void MainMenuScript::ChooseEnvironment(int k) {
  profile p(eng().store());
  // A number below 1, beyond the buttons or beyond the unlocked environments changes nothing: with
  // TotalEnv at 2, a call with 3 leaves both ENV and Mode as they are.
  if (k < 1 || k > static_cast<int>(ModeButtons.size()) || k > p.get(keys::TotalEnv)) return;
  p.set(keys::ENV, k);
  // The analytics keep the names they have always had for the three.
  if (static_cast<std::size_t>(k) <= ModeNames.size())
    p.set(keys::Mode, ModeNames[static_cast<std::size_t>(k - 1)]);
  // Comes after ENV is stored, since the marks are drawn from the profile.
  show_environments();
}

void MainMenuScript::show_note(text_label* note, const std::string& text) {
  if (!note) return;
  set_text(note, text);
  set_active(&note->object(), true);
  // HideNotes switches off NotEnoughCashText alone, the one label passed in here so far. Another
  // label shown through this method would need its own line there.
  invoke<&MainMenuScript::HideNotes>(NoteSeconds);
}

void MainMenuScript::HideNotes() {
  if (NotEnoughCashText) set_active(&NotEnoughCashText->object(), false);
}

bool MainMenuScript::upgrade_or_say(const int_key& price) {
  profile p(eng().store());
  // Price 300 with cash 180 gives 120, and the note asks for 120 more. Zero or less means the cash
  // covers the price, the same limit that pay_upgrade applies.
  const int missing = p.get(price) - p.get(keys::Cash);
  if (missing <= 0) return true;
  show_note(NotEnoughCashText, "Not enough cash: " + std::to_string(missing) + " more needed");
  return false;
}

float MainMenuScript::gift_seconds_left() const {
  // The gap is given in minutes and the answer comes in seconds, counted from the stamp of the
  // last gift; at the default of 1440 the gap is one day.
  return remaining_seconds(eng().clock().now_ticks(), lastChestOpen, TimeInMintues);
}

bool MainMenuScript::isChestReady() {
  // The comparison is strict, so with exactly 0 seconds left the gift still waits.
  const bool ready = gift_seconds_left() < 0;
  if (GifBtn) {
    // The gift's button and the second one inside it open and close together, so neither can be
    // pressed while the other is shut.
    if (auto* b = GifBtn->get_component<button>()) b->interactable = ready;
    set_active(GifBtn->child(0), ready);
    if (scene_object* second = GifBtn->child(1))
      if (auto* b = second->get_component<button>()) b->interactable = ready;
  }
  if (ready) set_text(wired(*this, chestTimer), "Ready");
  return ready;
}

void MainMenuScript::GiftBtnClicked() {
  profile p(eng().store());
  scene_object* reward = GiftDialog ? GiftDialog->child(3) : nullptr;
  // Swaps the dialog from its closed content to the reward, which must be visible for the amount
  // label inside it to be seen.
  set_active(GiftDialog ? GiftDialog->child(2) : nullptr, false);
  set_active(reward, true);

  // Whether a gift is due is not asked here: isChestReady settles that beforehand by shutting the
  // buttons. A draw of 90 on cash of 150 shows "+90" and stores 240.
  const int amount = eng().random().range(80, 100);
  const int cash = saturating_add(p.get(keys::Cash), amount);
  if (scene_object* amount_obj = reward ? reward->child(0) : nullptr)
    set_text(amount_obj->get_component<text_label>(), "+" + std::to_string(amount));
  show_cash(cash);
  p.set(keys::Cash, cash);

  // The new stamp goes into the profile and into the member at once, so the next update already
  // counts from this gift.
  lastChestOpen = store_stamp(p, keys::LastChestOpen1, eng().clock());
}

void MainMenuScript::HealthAttributeBtnClicked() {
  // Called for its note only, and its result is not used: pay_upgrade makes the same comparison
  // and is what stops the purchase.
  upgrade_or_say(keys::UpgradeHealthCash);
  profile p(eng().store());
  if (!pay_upgrade(
          eng(), p,
          {keys::HealthAttribute, keys::UpgradeHealthCash, HealthAttributeText, HealthAmount},
          CashText))
    return;
  const float health = p.get(keys::HealthGameplay) + upgrades::health_per_tier;
  set_text(wired(*this, HealthTextStats), format_float(health));
  p.set(keys::HealthGameplay, health);
  // Has to follow the write of the new health, because the text for the next tier is worked out
  // from the stored stat. The cash has fallen too, so the other rows may now be dimmed.
  show_upgrades();
}

void MainMenuScript::DefenceAttributeBtnClicked() {
  // As with health, this only shows the note; the refusal itself comes from pay_upgrade.
  upgrade_or_say(keys::UpgradeDefenceCash);
  profile p(eng().store());
  if (!pay_upgrade(
          eng(), p,
          {keys::DefenceAttribute, keys::UpgradeDefenceCash, DefenceAttributeText, DefenceAmount},
          CashText))
    return;
  // The stat is read and raised only after the payment went through, and it saturates like the
  // balances.
  const int defence = saturating_add(p.get(keys::Defence), upgrades::defence_per_tier);
  set_text(wired(*this, DefenceTextStats), std::to_string(defence));
  p.set(keys::Defence, defence);
  show_upgrades();
}

void MainMenuScript::AttackAttributeBtnClicked() {
  upgrade_or_say(keys::UpgradeAttackCash);
  profile p(eng().store());
  if (!pay_upgrade(
          eng(), p,
          {keys::AttackAttribute, keys::UpgradeAttackCash, AttackattributeText, AttackAmount},
          CashText))
    return;
  const int attack = saturating_add(p.get(keys::Attack), upgrades::attack_per_tier);
  set_text(wired(*this, AttackTextStats), std::to_string(attack));
  set_text(wired(*this, CPText), "CP " + std::to_string(attack));  // combat power is the attack
  // Stored before the refresh below, so the next attack tier is computed from the raised value.
  p.set(keys::Attack, attack);
  show_upgrades();
}

void MainMenuScript::show_next_tiers() {
  profile p(eng().store());
  // The texts start from the stats as stored, not from the number of upgrades bought, so a stat
  // changed in another way is counted as well.
  set_text(wired(*this, HealthNextText), upgrades::next_health_text(p.get(keys::HealthGameplay)));
  set_text(wired(*this, DefenceNextText), upgrades::next_defence_text(p.get(keys::Defence)));
  set_text(wired(*this, AttackNextText), upgrades::next_attack_text(p.get(keys::Attack)));
}

void MainMenuScript::SelectQuality(int val) {
  if (val >= 1 && val <= 3) {
    // Each mark is set by its own comparison, so picking one quality also clears the other two.
    set_active(wired(*this, LowQ), val == 1);
    set_active(wired(*this, MedQ), val == 2);
    set_active(wired(*this, HighQ), val == 3);
  }
  eng().graphics().quality_level = val;
  profile(eng().store()).set(keys::Quality, val);
}

void MainMenuScript::SelectSound(int val) {
  profile p(eng().store());
  // Zero means on, so the stored value reads the opposite way from a usual flag. Other arguments
  // are stored as 1, which keeps the profile to two values.
  const bool on = val == 0;
  set_active(wired(*this, SoundOn), on);
  set_active(wired(*this, SoundOff), !on);
  p.set(keys::Sound, on ? 0 : 1);
  if (MainenuSound) {
    if (on)
      MainenuSound->play();
    else
      MainenuSound->stop();
  }
}

void MainMenuScript::MusicQuieter() {
  step_volume(profile(eng().store()), keys::MusicVolume, -1);
  show_volumes();
}
void MainMenuScript::MusicLouder() {
  step_volume(profile(eng().store()), keys::MusicVolume, 1);
  show_volumes();
}
void MainMenuScript::EffectsQuieter() {
  step_volume(profile(eng().store()), keys::EffectsVolume, -1);
  show_volumes();
}
void MainMenuScript::EffectsLouder() {
  step_volume(profile(eng().store()), keys::EffectsVolume, 1);
  show_volumes();
}

void MainMenuScript::show_volumes() {
  profile p(eng().store());
  // One routine draws both volumes: 35 fills the bar to 0.35 and reads "35%". The clamp keeps a
  // value set by hand from overfilling the bar.
  auto show = [](int percent, bar_image* bar, text_label* text) {
    percent = std::clamp(percent, 0, 100);
    if (bar) bar->set_fill(static_cast<float>(percent) / 100.0F);
    set_text(text, std::to_string(percent) + "%");
  };
  show(p.get(keys::MusicVolume), MusicVolumeBar, MusicVolumeText);
  show(p.get(keys::EffectsVolume), EffectsVolumeBar, EffectsVolumeText);
}

void MainMenuScript::GenderClick(int val) {
  const bool male = val == 1;
  // The marks are exact opposites, so one of the two buttons is always the chosen one.
  set_active(MaleBtn ? MaleBtn->child(1) : nullptr, male);
  set_active(FemaleBtn ? FemaleBtn->child(1) : nullptr, !male);
  profile(eng().store()).set(keys::Gender, val);
}

void MainMenuScript::PlayBtnClicked() {
  set_active(wired(*this, Loading), true);
  // The next screen is found by position: it is the scene after this one in the build order, so
  // moving scenes around changes where Play leads.
  eng().load_scene(eng().active_scene().build_index() + 1);
}

void MainMenuScript::ModeSelection(std::string mode) {
  profile(eng().store()).set(keys::Mode, mode);
}

void MainMenuScript::AddCash(int Val) {
  profile p(eng().store());
  // Saturates, so a large reward on a large balance stays at the limit of int instead of wrapping
  // to a negative amount.
  const int cash = saturating_add(p.get(keys::Cash), Val);
  show_cash(cash);
  p.set(keys::Cash, cash);
}

void MainMenuScript::AddDiamond(int Val) {
  profile p(eng().store());
  const int diamonds = saturating_add(p.get(keys::Diamond), Val);
  set_text(wired(*this, Diamondtext), std::to_string(diamonds));
  set_text(wired(*this, DiamondTextShop), std::to_string(diamonds));
  p.set(keys::Diamond, diamonds);
}

void MainMenuScript::AdCall() {
  if (eng().ads().interstitial_available()) eng().ads().show_interstitial();
}

// The line under the link buttons says what they open, and says so when nothing could be.
void MainMenuScript::MoreAppsBtn() {
  // The note is rewritten only when opening fails; after a success the line keeps the text it has.
  if (!eng().links().open(eng().identity().more_games_url)) set_text(LinkNote, no_browser_text);
}

void MainMenuScript::RateUsBtn() {
  if (!eng().links().open(store_page_link + eng().identity().package_id))
    set_text(LinkNote, no_browser_text);
}

void MainMenuScript::SkillBtnClicked(int Skillno) {
  // The invoked method takes no arguments, so the skill number travels in this member.
  skNo = Skillno;
  invoke<&MainMenuScript::EnabledParticals>(0);
}

void MainMenuScript::EnabledParticals() {
  if (Player) {
    set_active(Player->child(7), true);
    // Skill 3 lights child 4. The buttons send 1 to 5, which reach children 2 to 6 and so stay
    // clear of the common effect at 7. The test for a negative number matters because the cast
    // would turn it into a huge index.
    if (skNo >= 0) set_active(Player->child(static_cast<std::size_t>(skNo) + 1), true);
  }
  // The common effect goes off again after a delay of 2, so a preview ends without another press.
  invoke<&MainMenuScript::DisabledParticals>(2);
}

void MainMenuScript::DisabledParticals() {
  if (Player) set_active(Player->child(7), false);
}

void MainMenuScript::show_cash(int cash) {
  set_text(wired(*this, CashText), std::to_string(cash));
  set_text(wired(*this, CashTextShop), std::to_string(cash));
}

// Scene data, button presses and animation events reach the script through these names, so
// renaming a member needs its string kept or the content changed with it. The least values keep
// the gift gap at one minute or more and the note time from going negative.
void MainMenuScript::reflect(type_builder<MainMenuScript>& b) {
  b.field("SoundOn", &MainMenuScript::SoundOn)
      .field("SoundOff", &MainMenuScript::SoundOff)
      .field("LowQ", &MainMenuScript::LowQ)
      .field("MedQ", &MainMenuScript::MedQ)
      .field("HighQ", &MainMenuScript::HighQ)
      .field("MainenuSound", &MainMenuScript::MainenuSound)
      .field("MusicVolumeBar", &MainMenuScript::MusicVolumeBar)
      .field("EffectsVolumeBar", &MainMenuScript::EffectsVolumeBar)
      .field("MusicVolumeText", &MainMenuScript::MusicVolumeText)
      .field("EffectsVolumeText", &MainMenuScript::EffectsVolumeText)
      .field("CashText", &MainMenuScript::CashText)
      .field("CashTextShop", &MainMenuScript::CashTextShop)
      .field("Diamondtext", &MainMenuScript::Diamondtext)
      .field("DiamondTextShop", &MainMenuScript::DiamondTextShop)
      .field("GiftDialog", &MainMenuScript::GiftDialog)
      .field("GifBtn", &MainMenuScript::GifBtn)
      .field("chestTimer", &MainMenuScript::chestTimer)
      .field("TimeInMintues", &MainMenuScript::TimeInMintues, {.least = 1})
      .field("ExperienceBar", &MainMenuScript::ExperienceBar)
      .field("NameText", &MainMenuScript::NameText)
      .field("PlayerLevelText", &MainMenuScript::PlayerLevelText)
      .field("PlayerLevelTextStats", &MainMenuScript::PlayerLevelTextStats)
      .field("CPText", &MainMenuScript::CPText)
      .field("ExperienceText", &MainMenuScript::ExperienceText)
      .field("ExperienceTextStats", &MainMenuScript::ExperienceTextStats)
      .field("HuntedAnimalsText", &MainMenuScript::HuntedAnimalsText)
      .field("HealthTextStats", &MainMenuScript::HealthTextStats)
      .field("AttackTextStats", &MainMenuScript::AttackTextStats)
      .field("DefenceTextStats", &MainMenuScript::DefenceTextStats)
      .field("HealthAttributeText", &MainMenuScript::HealthAttributeText)
      .field("HealthAmount", &MainMenuScript::HealthAmount)
      .field("DefenceAttributeText", &MainMenuScript::DefenceAttributeText)
      .field("DefenceAmount", &MainMenuScript::DefenceAmount)
      .field("AttackattributeText", &MainMenuScript::AttackattributeText)
      .field("AttackAmount", &MainMenuScript::AttackAmount)
      .field("HealthNextText", &MainMenuScript::HealthNextText)
      .field("DefenceNextText", &MainMenuScript::DefenceNextText)
      .field("AttackNextText", &MainMenuScript::AttackNextText)
      .field("MaleBtn", &MainMenuScript::MaleBtn)
      .field("FemaleBtn", &MainMenuScript::FemaleBtn)
      .field("Flag", &MainMenuScript::Flag)
      .field("Loading", &MainMenuScript::Loading)
      .field("MainMenuItems", &MainMenuScript::MainMenuItems)
      .field("AnimItems", &MainMenuScript::AnimItems)
      .field("skipbtn", &MainMenuScript::skipbtn)
      .field("DisplayText", &MainMenuScript::DisplayText)
      .field("Player", &MainMenuScript::Player)
      .field("VideoBtnShop", &MainMenuScript::VideoBtnShop)
      .field("GiftWaitText", &MainMenuScript::GiftWaitText)
      .field("GiftMenuMark", &MainMenuScript::GiftMenuMark)
      .field("HealthUpgradeBtn", &MainMenuScript::HealthUpgradeBtn)
      .field("DefenceUpgradeBtn", &MainMenuScript::DefenceUpgradeBtn)
      .field("AttackUpgradeBtn", &MainMenuScript::AttackUpgradeBtn)
      .field("NotEnoughCashText", &MainMenuScript::NotEnoughCashText)
      .field("ModeButtons", &MainMenuScript::ModeButtons)
      .field("ModeMarks", &MainMenuScript::ModeMarks)
      .field("ModeLocks", &MainMenuScript::ModeLocks)
      .field("ModeNames", &MainMenuScript::ModeNames)
      .field("LinkNote", &MainMenuScript::LinkNote)
      .field("NoteSeconds", &MainMenuScript::NoteSeconds, {.least = 0})
      .op("AnimationStart", &MainMenuScript::AnimationStart)
      .op("MainStart", &MainMenuScript::MainStart)
      .op("skipon", &MainMenuScript::skipon)
      .op("DisplayText1", &MainMenuScript::DisplayText1)
      .op("HideFlags", &MainMenuScript::HideFlags)
      .op("GiftBtnClicked", &MainMenuScript::GiftBtnClicked)
      .op("HealthAttributeBtnClicked", &MainMenuScript::HealthAttributeBtnClicked)
      .op("DefenceAttributeBtnClicked", &MainMenuScript::DefenceAttributeBtnClicked)
      .op("AttackAttributeBtnClicked", &MainMenuScript::AttackAttributeBtnClicked)
      .op("SelectQuality", &MainMenuScript::SelectQuality)
      .op("SelectSound", &MainMenuScript::SelectSound)
      .op("MusicQuieter", &MainMenuScript::MusicQuieter)
      .op("MusicLouder", &MainMenuScript::MusicLouder)
      .op("EffectsQuieter", &MainMenuScript::EffectsQuieter)
      .op("EffectsLouder", &MainMenuScript::EffectsLouder)
      .op("GenderClick", &MainMenuScript::GenderClick)
      .op("PlayBtnClicked", &MainMenuScript::PlayBtnClicked)
      .op("ModeSelection", &MainMenuScript::ModeSelection)
      .op("ChooseEnvironment", &MainMenuScript::ChooseEnvironment)
      .op("HideNotes", &MainMenuScript::HideNotes)
      .op("AddCash", &MainMenuScript::AddCash)
      .op("AddDiamond", &MainMenuScript::AddDiamond)
      .op("AdCall", &MainMenuScript::AdCall)
      .op("MoreAppsBtn", &MainMenuScript::MoreAppsBtn)
      .op("RateUsBtn", &MainMenuScript::RateUsBtn)
      .op("SkillBtnClicked", &MainMenuScript::SkillBtnClicked)
      .op("EnabledParticals", &MainMenuScript::EnabledParticals)
      .op("DisabledParticals", &MainMenuScript::DisabledParticals);
}

void MainMenuScript::validate(MainMenuScript& m, check_context& ctx) {
  // These are the children GiftBtnClicked uses: 2 is hidden, 3 is shown and the first child of 3
  // takes the amount.
  if (m.GiftDialog &&
      (!m.GiftDialog->child(2) || !m.GiftDialog->child(3) || !m.GiftDialog->child(3)->child(0)))
    ctx.fault(m.GiftDialog, "the gift dialog needs children 2 and 3/0");
  // Testing child 1 is enough, since an object with a second child also has a first.
  if (m.GifBtn && !m.GifBtn->child(1))
    ctx.fault(m.GifBtn, "the gift button needs children 0 and 1");
  // The four lists are read by the same index, so a shorter one would leave an environment without
  // its mark, lock or name.
  if (m.ModeMarks.size() != m.ModeButtons.size() || m.ModeLocks.size() != m.ModeButtons.size() ||
      m.ModeNames.size() != m.ModeButtons.size())
    ctx.fault(&m.object(), "each environment button needs a mark, a lock and a mode name");
  if (m.Player && !m.Player->child(7))
    ctx.fault(m.Player, "the menu's animal has no child 7 for skill previews");
  if (!ctx.single<EnterNameAndFlagScript>())
    ctx.fault(&m.object(), "the menu has no name and flag dialog");
  // The opening animation calls these three at its moments.
  std::set<std::string> called;
  // Events are gathered from every animator in the check, not only from the one beside this
  // script.
  for (component* c : ctx.components())
    if (auto* a = dynamic_cast<animator*>(c))
      for (auto& clip : a->clips)
        for (auto& e : clip.events) called.insert(e.op);
  // Without skipon the skip button is not brought up by the opening, and without AnimEnd the
  // opening would end without setting up the menu.
  for (const char* op : {"skipon", "DisplayText1", "AnimEnd"})
    if (!called.count(op))
      ctx.fault(&m.object(), std::string("no opening animation event calls ") + op);
  // The number pairs are the arguments the buttons are expected to pass, such as 1 to 3 for the
  // quality and 0 to 1 for the sound. They have to stay in step with what the handlers accept.
  ctx.want_buttons({{"MainMenuScript.PlayBtnClicked"},
                    {"MainMenuScript.GiftBtnClicked"},
                    {"MainMenuScript.HealthAttributeBtnClicked"},
                    {"MainMenuScript.DefenceAttributeBtnClicked"},
                    {"MainMenuScript.AttackAttributeBtnClicked"},
                    {"MainMenuScript.SelectQuality", 1, 3},
                    {"MainMenuScript.SelectSound", 0, 1},
                    {"MainMenuScript.MusicQuieter"},
                    {"MainMenuScript.MusicLouder"},
                    {"MainMenuScript.EffectsQuieter"},
                    {"MainMenuScript.EffectsLouder"},
                    {"MainMenuScript.GenderClick", 1, 2},
                    {"MainMenuScript.ChooseEnvironment", 1, 3},
                    {"MainMenuScript.MoreAppsBtn"},
                    {"MainMenuScript.RateUsBtn"},
                    {"MainMenuScript.SkillBtnClicked", 1, 5}});
}

}  // namespace prowl
