#pragma once
// The gameplay scene's one controller: sets the stored level up, switches it into play, moves the
// wild animals each frame through Move, drains stamina, keeps the vitals and the kill counter, and
// runs completion, failure, rewards, pause, skills and the ad and analytics calls of a level.
#include <memory>
#include <string>
#include <utility>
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
#include "profile/profile.h"
#include "profile/upgrades.h"

namespace prowl {

class animal_herd;
class animal_start_event;

class GameplayHandlerScript : public component {
 public:
  // The wild animals' movement step, raised once a frame in play where the level row moves them.
  // Each controller has its own, so two engines in one process never share animals' steps.
  using AiMove = event<>;
  AiMove Move;
  // A kill in the level, raised by the animal that fell; the daily quests listen, so the world
  // does not need to know them.
  struct animal_kill {
    bool quest_kind = false;  // a kind the daily quests count
  };
  using KillEvent = event<const animal_kill&>;
  KillEvent Killed;
  // Where the animals on Move keep their hot fields side by side (made by the first of them).
  std::shared_ptr<animal_herd> herd;

  // Levels the game has; a stored level outside 1..last_level is played as the nearest one.
  static constexpr int last_level = level_rules::last_level;

  // A developer's shortcut: start level testLevel in mode testMode, whatever the profile says.
  bool Testing = false;
  int testLevel = 0;  // the level Testing starts
  int testMode = 0;   // the mode Testing stores
  // The three environments' roots (desert, snow, forest), one switched on at the start.
  std::vector<scene_object*> Env;
  scene_object* PauseDialog = nullptr;      // the pause dialog
  scene_object* CompleteDialog = nullptr;   // the reward dialog of a completed level
  scene_object* FailDialog = nullptr;       // the dialog of a failed level
  text_label* FailReasonText = nullptr;     // on it: what ended the run
  text_label* FailTipText = nullptr;        // and one tip for the next try
  scene_object* ObjectiveDialog = nullptr;  // the level's objective, with its OK button
  scene_object* GameplayButtons = nullptr;  // the in-play controls, hidden outside play
  // Per skill 1..5, the lock marker shown while that skill is not owned.
  std::vector<scene_object*> skillunlocked;
  std::vector<std::string> Objectives;      // each level's objective text, level 1 first
  std::vector<std::string> cubobjectives;   // the story screens' texts of levels 1 to 5
  scene_object* blackscreenText = nullptr;  // the story's black screen
  text_label* screenText = nullptr;         // the story text on it
  text_label* HealthText = nullptr;         // "health / full" on the HUD
  text_label* StaminaText = nullptr;        // "stamina / full" on the HUD
  text_label* ExpereienceText = nullptr;    // "experience / needed" on the HUD
  text_label* TargetCount = nullptr;        // "kills / target" on the HUD
  // The icon beside it on each level, level 1 first: the head of the kind it hunts (claw marks
  // when it hunts none). Set on the label as the level starts.
  std::vector<std::string> TargetIcons;
  bar_image* HealthBar = nullptr;           // the HUD's health bar
  bar_image* StaminaBar = nullptr;          // the HUD's stamina bar, draining in play
  bar_image* ExpereinceBar = nullptr;       // the HUD's experience bar towards the next level
  float health = 0;                         // full health of the player's animal
  float currenthealth = 0;                  // its health now; 0 fails the level
  float stamina = 0;                        // up to 100, draining in play; below 0 fails the level
  int defence = upgrades::base_defence;     // the bought "Defence": blows shrink as it rises
  int attack = upgrades::base_attack;       // the bought "Attack": bites grow as it rises
  text_label* CashText = nullptr;           // the cash counter
  text_label* DiamondText = nullptr;        // the diamond counter
  text_label* ObjectiveText = nullptr;      // the objective dialog's text
  int Cash = 0;                             // cash as last read or written
  int Diamond = 0;                          // diamonds as last read or written
  int LevelWiseTotalKillCount = 0;          // the level's kill target: its target holders
  int currentKillCount = 0;                 // kills so far in this run of the level
  bool isGameStart = false;                 // in play: animals move and fight only then
  scene_object* cam = nullptr;              // the play camera from level 6 on
  scene_object* cam2 = nullptr;             // the cub levels' play camera (levels 1 to 5)
  scene_object* Player = nullptr;           // the player's animal, with its controls
  scene_object* LevelsObject = nullptr;     // the parent of the 20 level roots
  std::vector<scene_object*> PlayerPos;     // each level's start pose of the player
  std::vector<scene_object*> Levels;        // the level roots, filled from LevelsObject
  camera* ManinCamera = nullptr;            // the main camera, given far-layer distances
  audio_source* AngrySound = nullptr;       // an animal's growl, stopped when its body goes
  audio_source* LevelUpSound = nullptr;     // rings when the experience bar raises the level
  audio_source* CompleteSound = nullptr;    // heard when a level is completed
  audio_source* FailSound = nullptr;        // heard when a level fails
  audio_source* CoinSound = nullptr;        // heard at each coin picked up
  audio_source* GPSound = nullptr;          // the in-play music, on only with sound on
  audio_source* BearAttackSound = nullptr;  // a bear's strike on the player
  audio_source* BearDieSound = nullptr;     // a bear's last cry
  audio_source* DeerAttackSound = nullptr;  // a deer's strike
  audio_source* DeerDieSound = nullptr;     // a deer's last cry
  audio_source* PigAttackSound = nullptr;   // a boar's strike
  audio_source* PigDieSound = nullptr;      // a boar's last cry
  audio_source* FoxAttackSound = nullptr;   // a fox's strike
  audio_source* FoxDieSound = nullptr;      // a fox's last cry
  scene_object* DamageEffect = nullptr;     // the red flash of a hit
  scene_object* CL = nullptr;               // the current level's root
  scene_object* Family = nullptr;           // the family of level 7
  scene_object* InsGhost = nullptr;         // the ghost a dead animal leaves in level 9
  scene_object* family2 = nullptr;          // the family of level 2
  std::string AttackingAnimal;              // the kind that struck last; picks its strike sound
  // Sky material names: [0] for environment 1, [1] for environments 2 and 3.
  std::vector<std::string> Mat;
  scene_object* GameplayUI = nullptr;     // the whole in-play interface
  scene_object* TutorialUI = nullptr;     // the first run's tutorial overlay
  scene_object* SnowParticals = nullptr;  // the snowfall of the snow environment
  text_label* LinkNote = nullptr;         // says what "More games" opens, or that nothing could be
  text_label* CoinsRewardText = nullptr;  // the reward dialog's coins line
  text_label* StaminaRewardText = nullptr;   // its stamina line
  text_label* KilsRewardText = nullptr;      // its kills line
  text_label* TotalRewardText = nullptr;     // its total
  scene_object* NextBtn = nullptr;           // the reward dialog's next button, shown late
  scene_object* VideoBtn = nullptr;          // the reward dialog's "Double it", gone once used
  std::vector<scene_object*> CompleteStars;  // the reward dialog's three star pictures
  // Each level's par, at level n-1: seconds of play and the share of full health kept (0-100).
  std::vector<float> ParTimes;
  std::vector<float> ParHealth;
  scene_object* CompleteSplash = nullptr;      // the splash before the reward dialog
  scene_object* FailSplash = nullptr;          // the splash before the fail dialog
  animal_start_event* runByDefault = nullptr;  // tells the animals' controllers play may start
  std::vector<scene_object*> Cheetahlevel2;    // the family members of level 2
  scene_object* Cheetahlevel3 = nullptr;       // the family member of level 3
  scene_object* Cheetahpsolevel2 = nullptr;    // where level 2's family stands

  // Level flow.
  // Sets the stored level up and shows its objective (or its story screen).
  void GameStart();
  // The objective's OK: the level goes into play.
  void ObjectiveOkBtnClicked();
  void PauseBtnClicked();     // stops time, shows the pause dialog and an ad
  void ResumeBtnClicked();    // time runs again
  void RestartBtnClicked();   // plays the stored level again (the menu once all are done)
  void HomeBtnClicked();      // back to the main menu
  void Comp();                // the objective is met: completion starts
  void Final();               // the completion splash, then the reward dialog
  void GameComplete();        // the reward dialog: rewards paid, progress saved
  void nextbtnTrue();         // shows the reward dialog's next button
  void VideoButtonClicked();  // a rewarded video for double the reward
  // The rewarded video closed: watched to the end, the reward is paid twice.
  void CompleteMethod(bool completed);
  void GameFail();   // the fail dialog
  void FinalFail();  // the fail splash off, then the fail dialog
  void Adcall();     // an interstitial ad when one is ready
  void CP();         // opens the store page of the game we promote
  // Plays skill Skillno on the player's animal, when owned.
  void SkillBtnClicked(int Skillno);
  void EnabledParticals();   // a skill's effect on, the animal held still
  void DisabledParticals();  // the skill's effect off, controls back
  void checkforpowers();     // hides the lock markers of owned skills
  void skip();               // the skip button: the level's intro (root child 0) on again
  sequence blacktext();      // the story's black screen for a while

  // Vitals, currencies and kills.
  void AddHealth(float h);        // keeps health within full and shows it (h is not added)
  void AddStamina(float s);       // adds stamina, up to full, and shows it
  void AddExperience(float h);    // adds experience; the gain that finds it full levels up
  void AddCash(int Val);          // adds to the stored cash
  void AddDiamond(int Val);       // adds to the stored diamonds and shows it
  void UpdateKillCount(int val);  // counts kills; meeting the target ends the level
  // The coins taken so far; the counter at the top shows them where coins end the level.
  void ShowCoinCount(int coins);
  void DamageCall(float h);  // a strike of h on the player: sound, red flash, fail near 0
  void DamageEffectCall();   // the hit's red flash off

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
  float play_seconds() const { return play_seconds_; }
  // What the fail dialog will name, for a failure the level's own objects cause.
  void set_fail_cause(std::string cause) { fail_cause_ = std::move(cause); }
  int stars() const { return stars_; }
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
  bool dying_ = false;             // the fatal hit's splash plays; its end shows the fail dialog
  bool fail_shown_ = false;        // GameFail has run: the dialog, sound, ad and event once
  bool doubled_ = false;           // a video has doubled this completion's reward
  float play_seconds_ = 0;         // game time in play until the level's ending
  std::string fail_cause_;         // the fatal animal's tag, "stamina", or empty
  // Stores a completion that is still on its splash, before the scene is left.
  void save_pending_completion();

  void show_health();
  // Stars of this completion of `level`: shown on the reward dialog, kept if they beat the best.
  void store_stars(profile& p, int level);
  bool counts_coins() const;
  int coins_shown_ = 0;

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
  int stars_ = 0;  // what this completion earned
};

}  // namespace prowl
