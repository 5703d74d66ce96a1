#pragma once
// The main menu's controller: the opening delay, the menu set-up from the profile, attribute
// upgrades, settings, the timed cash gift, store links, the skill preview and the story texts.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "profile/keys.h"

namespace prowl {

class MainMenuScript : public component {
 public:
  scene_object* SoundOn = nullptr;       // shown while sound is on
  scene_object* SoundOff = nullptr;      // shown while sound is off
  scene_object* LowQ = nullptr;          // the mark of graphics quality 1
  scene_object* MedQ = nullptr;          // the mark of quality 2
  scene_object* HighQ = nullptr;         // the mark of quality 3
  audio_source* MainenuSound = nullptr;  // the menu's music
  // The two volumes: a bar filled to the volume and its percentage.
  bar_image* MusicVolumeBar = nullptr;
  bar_image* EffectsVolumeBar = nullptr;
  text_label* MusicVolumeText = nullptr;
  text_label* EffectsVolumeText = nullptr;
  text_label* CashText = nullptr;         // cash on the main panel
  text_label* CashTextShop = nullptr;     // cash on the shop panel
  text_label* Diamondtext = nullptr;      // diamonds on the main panel
  text_label* DiamondTextShop = nullptr;  // diamonds on the shop panel
  // Child 2 is the closed content, child 3 the reward content (child 0 of it: the amount label).
  scene_object* GiftDialog = nullptr;
  // Its button; child 0 the ready mark, child 1 a second button.
  scene_object* GifBtn = nullptr;
  text_label* chestTimer = nullptr;            // time left until the gift, or "Ready"
  float TimeInMintues = 1440;                  // minutes from one gift to the next
  bar_image* ExperienceBar = nullptr;          // experience towards the next player level
  text_label* NameText = nullptr;              // the player's name
  text_label* PlayerLevelText = nullptr;       // "LVL n" on the main panel
  text_label* PlayerLevelTextStats = nullptr;  // the player level in the statistics
  text_label* CPText = nullptr;                // "CP n": the animal's attack
  text_label* ExperienceText = nullptr;        // "experience / needed" on the main panel
  text_label* ExperienceTextStats = nullptr;   // the same in the statistics
  text_label* HuntedAnimalsText = nullptr;     // all the animals ever hunted
  text_label* HealthTextStats = nullptr;       // full health in the statistics
  text_label* AttackTextStats = nullptr;       // attack in the statistics
  text_label* DefenceTextStats = nullptr;      // defence in the statistics
  text_label* HealthAttributeText = nullptr;   // health upgrades bought
  text_label* HealthAmount = nullptr;          // the next health upgrade's price
  text_label* DefenceAttributeText = nullptr;  // defence upgrades bought
  text_label* DefenceAmount = nullptr;         // the next defence upgrade's price
  text_label* AttackattributeText = nullptr;   // attack upgrades bought
  text_label* AttackAmount = nullptr;          // the next attack upgrade's price
  // What the next tier of each gives in play, under its row.
  text_label* HealthNextText = nullptr;
  text_label* DefenceNextText = nullptr;
  text_label* AttackNextText = nullptr;
  // Child 1 of each is its selection mark.
  scene_object* MaleBtn = nullptr;
  scene_object* FemaleBtn = nullptr;
  // The flag pictures, in the order of the name dialog's flags.
  std::vector<scene_object*> Flag;
  scene_object* Loading = nullptr;        // shown through the opening wait and as play loads
  scene_object* MainMenuItems = nullptr;  // the menu's panels and buttons
  scene_object* AnimItems = nullptr;      // the opening animation's objects
  scene_object* skipbtn = nullptr;        // the opening's skip button
  text_label* DisplayText = nullptr;      // the opening's story lines
  // Child 7 is the common preview effect, child n+1 the effect of skill n.
  scene_object* Player = nullptr;
  // The menu's own rewarded-video button: it shows once a video can be played.
  scene_object* VideoBtnShop = nullptr;
  // The gift dialog's line "Next gift in 12:34", shown while the gift waits.
  text_label* GiftWaitText = nullptr;
  scene_object* GiftMenuMark = nullptr;  // the menu gift button's dot, shown while a gift waits
  // The upgrade buttons (dimmed while the cash does not cover their price) and the note that
  // says how much cash is missing.
  scene_object* HealthUpgradeBtn = nullptr;
  scene_object* DefenceUpgradeBtn = nullptr;
  scene_object* AttackUpgradeBtn = nullptr;
  text_label* NotEnoughCashText = nullptr;
  // The environment row: button, chosen mark and lock badge of environment k at k-1, and the
  // "Mode" text each stores for the analytics.
  std::vector<scene_object*> ModeButtons;
  std::vector<scene_object*> ModeMarks;
  std::vector<scene_object*> ModeLocks;
  std::vector<std::string> ModeNames;
  // Says what the link buttons open, and so when nothing could be opened.
  text_label* LinkNote = nullptr;
  float NoteSeconds = 3;  // how long a note stays

  void start() override;
  void update() override;

  void AnimationStart();              // after the opening wait: on to the menu
  void MainStart();                   // the menu set-up: balances, stats, settings, flags
  void skipon();                      // the opening shows its skip button
  void DisplayText1();                // the opening's story lines, one after another
  void HideFlags();                   // hides every flag picture
  bool isChestReady();                // whether the gift can be collected; sets its button
  void GiftBtnClicked();              // pays the gift and starts its timer again
  void HealthAttributeBtnClicked();   // buys one health upgrade
  void DefenceAttributeBtnClicked();  // buys one defence upgrade
  void AttackAttributeBtnClicked();   // buys one attack upgrade
  void SelectQuality(int val);        // graphics quality 1, 2 or 3
  void SelectSound(int val);          // 0 turns sound on, anything else off
  // A tenth of the full volume down or up a press.
  void MusicQuieter();
  void MusicLouder();
  void EffectsQuieter();
  void EffectsLouder();
  void GenderClick(int val);             // 1 male, 2 female
  void PlayBtnClicked();                 // on to the next screen
  void ModeSelection(std::string mode);  // stores the chosen mode by name
  void ChooseEnvironment(int k);         // plays environment k when it is unlocked
  void HideNotes();                      // the cash note goes
  void AddCash(int Val);                 // adds to the cash and shows it
  void AddDiamond(int Val);              // adds to the diamonds and shows it
  void AdCall();                         // an interstitial ad when one is ready
  void MoreAppsBtn();                    // opens our page of games
  void RateUsBtn();                      // opens the game's store page for a rating
  void SkillBtnClicked(int Skillno);     // previews skill Skillno on the menu's animal
  void EnabledParticals();               // the preview's effect on
  void DisabledParticals();              // the preview's effect off

  static void reflect(type_builder<MainMenuScript>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(MainMenuScript& self, check_context& ctx);

 private:
  // The menu's opening animation (an animator beside this script) is still running.
  bool opening_playing() const;
  bool set_up_ = false;  // MainStart has run on this visit
  sequence story_texts();
  float gift_seconds_left() const;
  void show_cash(int cash);
  void show_next_tiers();  // each row's "Next: ..." line from the stored stats
  void show_volumes();
  void show_upgrades();      // next tiers and which upgrades the cash covers
  void show_environments();  // the chosen environment marked, locked ones shut
  void show_note(text_label* note, const std::string& text);
  bool upgrade_or_say(const int_key& price);  // false, with the note, when cash is short
  int shown_env_ = -1, shown_total_env_ = -1, shown_cash_ = -1;

  uint64_t lastChestOpen = 0;
  float TotalExperience = 0;
  int flagno = 0;
  int skNo = 0;
};

}  // namespace prowl
