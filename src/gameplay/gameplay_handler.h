#pragma once
// The gameplay scene's one controller: sets the stored level up, switches it into play, moves the
// wild animals each frame through Move, drains stamina, keeps the vitals and the kill counter, and
// runs completion, failure, rewards, pause, skills and the ad and analytics calls of a level.
#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "gameplay/level_rules.h"

namespace prowl {

class animal_start_event;

class GameplayHandlerScript : public component {
 public:
  // The wild animals' movement step, raised once a frame in play where the level row moves them.
  // Each controller has its own, so two engines in one process never share animals' steps.
  using AiMove = event<>;
  AiMove Move;

  // Levels the game has; a stored level outside 1..last_level is played as the nearest one.
  static constexpr int last_level = level_rules::last_level;

  bool Testing = false;
  int testLevel = 0;
  int testMode = 0;
  std::vector<scene_object*> Env;
  scene_object* PauseDialog = nullptr;
  scene_object* CompleteDialog = nullptr;
  scene_object* FailDialog = nullptr;
  scene_object* ObjectiveDialog = nullptr;
  scene_object* GameplayButtons = nullptr;
  std::vector<scene_object*> skillunlocked;
  std::vector<std::string> Objectives;
  std::vector<std::string> cubobjectives;
  scene_object* blackscreenText = nullptr;
  text_label* screenText = nullptr;
  text_label* HealthText = nullptr;
  text_label* StaminaText = nullptr;
  text_label* ExpereienceText = nullptr;
  text_label* TargetCount = nullptr;
  bar_image* HealthBar = nullptr;
  bar_image* StaminaBar = nullptr;
  bar_image* ExpereinceBar = nullptr;
  float health = 0;
  float currenthealth = 0;
  float stamina = 0;
  text_label* CashText = nullptr;
  text_label* DiamondText = nullptr;
  text_label* ObjectiveText = nullptr;
  int Cash = 0;
  int Diamond = 0;
  int LevelWiseTotalKillCount = 0;
  int currentKillCount = 0;
  bool isGameStart = false;
  scene_object* cam = nullptr;
  scene_object* cam2 = nullptr;
  scene_object* Player = nullptr;
  scene_object* LevelsObject = nullptr;
  std::vector<scene_object*> PlayerPos;
  std::vector<scene_object*> Levels;
  camera* ManinCamera = nullptr;
  audio_source* AngrySound = nullptr;
  audio_source* CompleteSound = nullptr;
  audio_source* FailSound = nullptr;
  audio_source* CoinSound = nullptr;
  audio_source* GPSound = nullptr;
  audio_source* BearAttackSound = nullptr;
  audio_source* BearDieSound = nullptr;
  audio_source* DeerAttackSound = nullptr;
  audio_source* DeerDieSound = nullptr;
  audio_source* PigAttackSound = nullptr;
  audio_source* PigDieSound = nullptr;
  audio_source* FoxAttackSound = nullptr;
  audio_source* FoxDieSound = nullptr;
  scene_object* DamageEffect = nullptr;
  scene_object* CL = nullptr;
  scene_object* Family = nullptr;
  scene_object* InsGhost = nullptr;
  scene_object* family2 = nullptr;
  std::string AttackingAnimal;
  // Sky material names: [0] for environment 1, [1] for environments 2 and 3.
  std::vector<std::string> Mat;
  scene_object* GameplayUI = nullptr;
  scene_object* TutorialUI = nullptr;
  scene_object* SnowParticals = nullptr;
  text_label* CoinsRewardText = nullptr;
  text_label* StaminaRewardText = nullptr;
  text_label* KilsRewardText = nullptr;
  text_label* TotalRewardText = nullptr;
  scene_object* NextBtn = nullptr;
  scene_object* CompleteSplash = nullptr;
  scene_object* FailSplash = nullptr;
  animal_start_event* runByDefault = nullptr;
  std::vector<scene_object*> Cheetahlevel2;
  scene_object* Cheetahlevel3 = nullptr;
  scene_object* Cheetahpsolevel2 = nullptr;

  // Level flow.
  void GameStart();
  void ObjectiveOkBtnClicked();
  void PauseBtnClicked();
  void ResumeBtnClicked();
  void RestartBtnClicked();
  void HomeBtnClicked();
  void Comp();
  void Final();
  void GameComplete();
  void nextbtnTrue();
  void VideoButtonClicked();
  void CompleteMethod(bool completed);
  void GameFail();
  void FinalFail();
  void Adcall();
  void CP();
  void SkillBtnClicked(int Skillno);
  void EnabledParticals();
  void DisabledParticals();
  void checkforpowers();
  void skip();
  sequence blacktext();

  // Vitals, currencies and kills.
  void AddHealth(float h);
  void AddStamina(float s);
  void AddExperience(float h);
  void AddCash(int Val);
  void AddDiamond(int Val);
  void UpdateKillCount(int val);
  void DamageCall(float h);
  void DamageEffectCall();

  // Read-only views of the run's own state.
  int current_level() const { return curentLevel; }
  int current_mode() const { return currentMode; }
  int current_bus() const { return currentBus; }
  int total_levels() const { return totalLevels; }
  int skill_number() const { return skNo; }
  float experience() const { return Experience; }
  int coins_reward() const { return coinsreward; }
  int stamina_reward() const { return staminareward; }
  int kills_reward() const { return Killsreward; }
  int total_reward() const { return totalreward; }
  // How this run ended, if it has: the first ending latches until the scene loads again.
  enum class run_ending { none, complete, fail };
  run_ending ending() const { return ending_; }

  void start() override;
  void update() override;

  static void reflect(type_builder<GameplayHandlerScript>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(GameplayHandlerScript& self, check_context& ctx);

 private:
  // What the level table's steps reach in this scene.
  level_rules::anchors level_anchors() const;
  run_ending ending_ = run_ending::none;
  bool completion_saved_ = false;  // GameComplete has stored the level's progress and reward
  // Stores a completion that is still on its splash, before the scene is left.
  void save_pending_completion();

  void show_health();

  float Experience = 0;
  int curentLevel = 0;
  int currentBus = 0;
  int currentMode = 0;
  int totalLevels = 0;
  int currentLevelGA = 0;
  int coinsreward = 0;
  int staminareward = 0;
  int Killsreward = 0;
  int totalreward = 0;
  int skNo = 0;
};

}  // namespace prowl
