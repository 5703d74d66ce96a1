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

namespace prowl {

class MainMenuScript : public component {
 public:
  scene_object* SoundOn = nullptr;
  scene_object* SoundOff = nullptr;
  scene_object* LowQ = nullptr;
  scene_object* MedQ = nullptr;
  scene_object* HighQ = nullptr;
  audio_source* MainenuSound = nullptr;
  // The two volumes: a bar filled to the volume and its percentage.
  bar_image* MusicVolumeBar = nullptr;
  bar_image* EffectsVolumeBar = nullptr;
  text_label* MusicVolumeText = nullptr;
  text_label* EffectsVolumeText = nullptr;
  text_label* CashText = nullptr;
  text_label* CashTextShop = nullptr;
  text_label* Diamondtext = nullptr;
  text_label* DiamondTextShop = nullptr;
  // Child 2 is the closed content, child 3 the reward content (child 0 of it: the amount label).
  scene_object* GiftDialog = nullptr;
  // Its button; child 0 the ready mark, child 1 a second button.
  scene_object* GifBtn = nullptr;
  text_label* chestTimer = nullptr;
  float TimeInMintues = 1440;
  bar_image* ExperienceBar = nullptr;
  text_label* NameText = nullptr;
  text_label* PlayerLevelText = nullptr;
  text_label* PlayerLevelTextStats = nullptr;
  text_label* CPText = nullptr;
  text_label* ExperienceText = nullptr;
  text_label* ExperienceTextStats = nullptr;
  text_label* HuntedAnimalsText = nullptr;
  text_label* HealthTextStats = nullptr;
  text_label* AttackTextStats = nullptr;
  text_label* DefenceTextStats = nullptr;
  text_label* HealthAttributeText = nullptr;
  text_label* HealthAmount = nullptr;
  text_label* DefenceAttributeText = nullptr;
  text_label* DefenceAmount = nullptr;
  text_label* AttackattributeText = nullptr;
  text_label* AttackAmount = nullptr;
  // Child 1 of each is its selection mark.
  scene_object* MaleBtn = nullptr;
  scene_object* FemaleBtn = nullptr;
  // The flag pictures, in the order of the name dialog's flags.
  std::vector<scene_object*> Flag;
  scene_object* Loading = nullptr;
  scene_object* MainMenuItems = nullptr;
  scene_object* AnimItems = nullptr;
  scene_object* skipbtn = nullptr;
  text_label* DisplayText = nullptr;
  // Child 7 is the common preview effect, child n+1 the effect of skill n.
  scene_object* Player = nullptr;
  // The menu's own rewarded-video button: it shows once a video can be played.
  scene_object* VideoBtnShop = nullptr;

  void start() override;
  void update() override;

  void AnimationStart();
  void MainStart();
  void skipon();
  void DisplayText1();
  void HideFlags();
  bool isChestReady();
  void GiftBtnClicked();
  void HealthAttributeBtnClicked();
  void DefenceAttributeBtnClicked();
  void AttackAttributeBtnClicked();
  void SelectQuality(int val);
  void SelectSound(int val);
  // A tenth of the full volume down or up a press.
  void MusicQuieter();
  void MusicLouder();
  void EffectsQuieter();
  void EffectsLouder();
  void GenderClick(int val);
  void PlayBtnClicked();
  void ModeSelection(std::string mode);
  void AddCash(int Val);
  void AddDiamond(int Val);
  void AdCall();
  void MoreAppsBtn();
  void RateUsBtn();
  void SkillBtnClicked(int Skillno);
  void EnabledParticals();
  void DisabledParticals();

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
  void show_volumes();

  uint64_t lastChestOpen = 0;
  float TotalExperience = 0;
  int flagno = 0;
  int skNo = 0;
};

}  // namespace prowl
