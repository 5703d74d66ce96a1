#pragma once
// A small gameplay scene for scenario tests, built to the child layout the level controller
// addresses. Use it as:
//
//   test_world w;
//   scene_builder b("Gameplay");
//   gameplay_fixture fx = build_gameplay_scene(b, {.targets = {1, 3, 0}});  // 3 level roots
//   fx.targets[1][0]->add("EnemyScript", {...});   // put your own components on the nodes
//   profile(w.store).set(keys::Tutorial, 1);         // otherwise the tutorial shows
//   load_gameplay(w, b);                             // "MainMenu" is index 0, this scene index 1
//   w.frames(1);                                     // runs the scene start
//   w.click(gameplay_paths::objective_ok);
//
// Layout (every path is also a constant in gameplay_paths below):
//   /Controller             GameplayHandlerScript, every field wired to the objects below
//   /StartEvent             AnimalStartEvent (the controller's runByDefault)
//   /Env/Env1..Env3         environment roots, inactive
//   /Cameras/Main           Camera (ManinCamera)
//   /Cameras/Cam, Cam2      OrbitCamera following the player, both inactive
//   /Player                 tag "Player", AnimalController, scale options.player_scale;
//                           children Child0..Child7 inactive (7: common skill effect)
//   /PlayerPos/P1..Pn       start poses: position (10 n, 0, 0), yaw 15 n degrees
//   /Levels/L1..Ln          level roots, inactive, n = options.targets.size(); children by index:
//     #0 Intro   active     content before play
//     #1 Targets inactive   MinimapMarker (disabled); one Holder per target:
//        #d Holder          active unless options.holders_active is false; MinimapMarker (disabled)
//           #0 Target       MinimapMarker (disabled); children #0..#4 inactive
//           #1 Patrol       children Point0, Point1
//     #2 Extra   inactive   MinimapMarker (disabled); children #0, #1 inactive
//     #3 Outro   inactive
//     #4 More    inactive
//   /Family, /family2        inactive groups (levels 7 and 2); /Cheetahpsolevel2 at (5, 0, 5)
//   /Cheetahlevel2/M0, M1    each with #0/#0 and #1, inactive
//   /Cheetahlevel3           inactive, with #0/#0 and #1 inactive
//   /Snow                    inactive
//   /InsGhost                inactive template
//   /Sounds/<Name>           one AudioSource per sound field (GPSound is its own object)
//   /Canvas/GameplayUI       HUD labels and bars, GameplayButtons (Pause, Skill1..5, Skip), dialogs
//                            (Pause with Resume/Restart/Home, Objective with Ok, Complete with the
//                            reward labels, Next and Video, Fail with Restart/Home, CP button),
//                            BlackScreen, CompleteSplash, FailSplash, DamageEffect, Locks/Lock1..5
//   /Canvas/TutorialUI       inactive
// Objectives read "Objective n", cubobjectives "Story n" (levels 1..5).
#include <string>
#include <vector>

#include "engine/scene_builder.h"
#include "profile/counts.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "support/test_world.h"

namespace prowl::testing {

struct gameplay_fixture_options {
  // Target holders under R/1, one entry per level root (the number of roots).
  std::vector<int> targets = std::vector<int>(counts::levels, 1);
  bool holders_active = true;
  float player_scale = 1.5F;
  std::string scene_name = "Gameplay";
};

struct gameplay_fixture {
  scene_builder::node* controller = nullptr;
  scene_builder::node* player = nullptr;
  std::vector<scene_builder::node*> levels;                // R per level, index level-1
  std::vector<std::vector<scene_builder::node*>> targets;  // R/1/d/0 per level
};

namespace gameplay_paths {
inline constexpr const char* controller = "/Controller";
inline constexpr const char* player = "/Player";
inline constexpr const char* cam = "/Cameras/Cam";
inline constexpr const char* cam2 = "/Cameras/Cam2";
inline constexpr const char* main_camera = "/Cameras/Main";
inline constexpr const char* family = "/Family";
inline constexpr const char* family2 = "/family2";
inline constexpr const char* snow = "/Snow";
inline constexpr const char* ui = "/Canvas/GameplayUI";
inline constexpr const char* tutorial = "/Canvas/TutorialUI";
inline constexpr const char* hud = "/Canvas/GameplayUI/HUD";
inline constexpr const char* health_text = "/Canvas/GameplayUI/HUD/HealthText";
inline constexpr const char* stamina_text = "/Canvas/GameplayUI/HUD/StaminaText";
inline constexpr const char* experience_text = "/Canvas/GameplayUI/HUD/ExperienceText";
inline constexpr const char* target_count = "/Canvas/GameplayUI/HUD/TargetCount";
inline constexpr const char* cash_text = "/Canvas/GameplayUI/HUD/CashText";
inline constexpr const char* diamond_text = "/Canvas/GameplayUI/HUD/DiamondText";
inline constexpr const char* health_bar = "/Canvas/GameplayUI/HUD/HealthBar";
inline constexpr const char* stamina_bar = "/Canvas/GameplayUI/HUD/StaminaBar";
inline constexpr const char* experience_bar = "/Canvas/GameplayUI/HUD/ExperienceBar";
inline constexpr const char* buttons = "/Canvas/GameplayUI/GameplayButtons";
inline constexpr const char* pause = "/Canvas/GameplayUI/GameplayButtons/Pause";
inline constexpr const char* skip = "/Canvas/GameplayUI/GameplayButtons/Skip";
inline constexpr const char* pause_dialog = "/Canvas/GameplayUI/PauseDialog";
inline constexpr const char* resume = "/Canvas/GameplayUI/PauseDialog/Resume";
inline constexpr const char* pause_restart = "/Canvas/GameplayUI/PauseDialog/Restart";
inline constexpr const char* pause_home = "/Canvas/GameplayUI/PauseDialog/Home";
inline constexpr const char* objective_dialog = "/Canvas/GameplayUI/ObjectiveDialog";
inline constexpr const char* objective_text = "/Canvas/GameplayUI/ObjectiveDialog/ObjectiveText";
inline constexpr const char* objective_ok = "/Canvas/GameplayUI/ObjectiveDialog/Ok";
inline constexpr const char* complete_dialog = "/Canvas/GameplayUI/CompleteDialog";
inline constexpr const char* coins_reward = "/Canvas/GameplayUI/CompleteDialog/CoinsReward";
inline constexpr const char* stamina_reward = "/Canvas/GameplayUI/CompleteDialog/StaminaReward";
inline constexpr const char* kills_reward = "/Canvas/GameplayUI/CompleteDialog/KillsReward";
inline constexpr const char* total_reward = "/Canvas/GameplayUI/CompleteDialog/TotalReward";
inline constexpr const char* next = "/Canvas/GameplayUI/CompleteDialog/Next";
inline constexpr const char* video = "/Canvas/GameplayUI/CompleteDialog/Video";
inline constexpr const char* complete_restart = "/Canvas/GameplayUI/CompleteDialog/Restart";
inline constexpr const char* fail_dialog = "/Canvas/GameplayUI/FailDialog";
inline constexpr const char* fail_restart = "/Canvas/GameplayUI/FailDialog/Restart";
inline constexpr const char* fail_reason = "/Canvas/GameplayUI/FailDialog/Reason";
inline constexpr const char* fail_tip = "/Canvas/GameplayUI/FailDialog/Tip";
inline constexpr const char* cross_promo = "/Canvas/GameplayUI/CP";
inline constexpr const char* link_note = "/Canvas/GameplayUI/LinkNote";
inline constexpr const char* black_screen = "/Canvas/GameplayUI/BlackScreen";
inline constexpr const char* screen_text = "/Canvas/GameplayUI/BlackScreen/ScreenText";
inline constexpr const char* complete_splash = "/Canvas/GameplayUI/CompleteSplash";
inline constexpr const char* fail_splash = "/Canvas/GameplayUI/FailSplash";
inline constexpr const char* damage_effect = "/Canvas/GameplayUI/DamageEffect";
// Skill button n (1..5) and the lock marker of skill n.
inline std::string skill_button(int n) {
  return std::string(buttons) + "/Skill" + std::to_string(n);
}
// Star k (1..3) of the reward dialog.
inline std::string star(int k) {
  return "/Canvas/GameplayUI/CompleteDialog/Stars/Star" + std::to_string(k);
}
inline std::string skill_lock(int n) { return "/Canvas/GameplayUI/Locks/Lock" + std::to_string(n); }
// The level root of level n, and a path below it in "#i/#j" form ("" for the root itself).
inline std::string level(int n, const std::string& below = "") {
  return "/Levels/L" + std::to_string(n) + (below.empty() ? "" : "/" + below);
}
inline std::string sound(const std::string& field) { return "/Sounds/" + field; }
}  // namespace gameplay_paths

// The sound fields wired by the fixture, each on /Sounds/<field>.
inline const std::vector<std::string>& gameplay_sound_fields() {
  static const std::vector<std::string> names{
      "AngrySound",      "CompleteSound",  "FailSound",       "CoinSound",    "LevelUpSound",
      "BearAttackSound", "BearDieSound",   "DeerAttackSound", "DeerDieSound", "PigAttackSound",
      "PigDieSound",     "FoxAttackSound", "FoxDieSound"};
  return names;
}

inline gameplay_fixture build_gameplay_scene(scene_builder& b,
                                             const gameplay_fixture_options& opt = {}) {
  using nlohmann::json;
  namespace p = gameplay_paths;
  gameplay_fixture fx;
  const int n_levels = static_cast<int>(opt.targets.size());
  const json marker_off = {{"enabled", false}};

  auto on_click = [](const std::string& op, json arg = nullptr) {
    json bnd = {{"target", p::controller}, {"component", "GameplayHandlerScript"}, {"op", op}};
    if (!arg.is_null()) bnd["arg"] = std::move(arg);
    return json{{"on_click", json::array({bnd})}};
  };

  fx.controller = &b.object("Controller");
  b.object("StartEvent").add("AnimalStartEvent");

  auto& env = b.object("Env");
  for (int i = 1; i <= 3; ++i) env.child("Env" + std::to_string(i)).active(false);

  auto& cams = b.object("Cameras");
  cams.child("Main").add("Camera");
  cams.child("Cam").active(false).add("OrbitCamera", {{"target", p::player}});
  cams.child("Cam2").active(false).add("OrbitCamera", {{"target", p::player}});

  fx.player = &b.object("Player");
  fx.player->tag("Player")
      .scale(opt.player_scale)
      .add("AnimalController", {{"start_event", "/StartEvent"}, {"camera_ref", p::main_camera}});
  for (int i = 0; i <= 7; ++i) fx.player->child("Child" + std::to_string(i)).active(false);

  auto& poses = b.object("PlayerPos");
  json pose_paths = json::array();
  for (int n = 1; n <= std::max(n_levels, 20); ++n) {
    poses.child("P" + std::to_string(n))
        .position({10.0F * static_cast<float>(n), 0, 0})
        .rotation({0, 15.0F * static_cast<float>(n), 0});
    pose_paths.push_back("/PlayerPos/P" + std::to_string(n));
  }

  auto& levels = b.object("Levels");
  for (int n = 1; n <= n_levels; ++n) {
    auto& r = levels.child("L" + std::to_string(n)).active(false);
    fx.levels.push_back(&r);
    r.child("Intro");
    auto& group = r.child("Targets").active(false).add("MinimapMarker", marker_off);
    std::vector<scene_builder::node*> targets;
    for (int d = 0; d < opt.targets[static_cast<std::size_t>(n - 1)]; ++d) {
      auto& holder = group.child("Holder" + std::to_string(d))
                         .active(opt.holders_active)
                         .add("MinimapMarker", marker_off);
      auto& target = holder.child("Target").add("MinimapMarker", marker_off);
      for (int k = 0; k <= 4; ++k) target.child("Part" + std::to_string(k)).active(false);
      auto& patrol = holder.child("Patrol");
      patrol.child("Point0").position({0, 0, 0});
      patrol.child("Point1").position({5, 0, 5});
      targets.push_back(&target);
    }
    fx.targets.push_back(std::move(targets));
    auto& extra = r.child("Extra").active(false).add("MinimapMarker", marker_off);
    extra.child("Part0").active(false);
    extra.child("Part1").active(false);
    r.child("Outro").active(false);
    r.child("More").active(false);
  }

  b.object("Family").active(false);
  b.object("family2").active(false);
  b.object("Cheetahpsolevel2").position({5, 0, 5});
  auto& c2 = b.object("Cheetahlevel2");
  for (int m = 0; m < 2; ++m) {
    auto& e = c2.child("M" + std::to_string(m));
    e.child("Body").child("Mesh").active(false);
    e.child("Marker").active(false);
  }
  auto& c3 = b.object("Cheetahlevel3").active(false);
  c3.child("Body").child("Mesh").active(false);
  c3.child("Marker").active(false);
  b.object("Snow").active(false);
  b.object("InsGhost").active(false);

  auto& sounds = b.object("Sounds");
  for (const auto& s : gameplay_sound_fields()) sounds.child(s).add("AudioSource", {{"clip", s}});
  sounds.child("GPSound").add("AudioSource", {{"clip", "music"}, {"loop", true}});

  auto& canvas = b.object("Canvas");
  auto& ui = canvas.child("GameplayUI");
  auto& hud = ui.child("HUD");
  for (const char* t :
       {"HealthText", "StaminaText", "ExperienceText", "TargetCount", "CashText", "DiamondText"})
    hud.child(t).add("Text");
  for (const char* t : {"HealthBar", "StaminaBar", "ExperienceBar"}) hud.child(t).add("Image");
  auto& btns = ui.child("GameplayButtons");
  btns.child("Pause").add("Button", on_click("PauseBtnClicked"));
  for (int i = 1; i <= 5; ++i)
    btns.child("Skill" + std::to_string(i)).add("Button", on_click("SkillBtnClicked", i));
  btns.child("Skip").add("Button", on_click("skip"));
  auto& pause = ui.child("PauseDialog").active(false);
  pause.child("Resume").add("Button", on_click("ResumeBtnClicked"));
  pause.child("Restart").add("Button", on_click("RestartBtnClicked"));
  pause.child("Home").add("Button", on_click("HomeBtnClicked"));
  auto& objective = ui.child("ObjectiveDialog").active(false);
  objective.child("ObjectiveText").add("Text");
  objective.child("Ok").add("Button", on_click("ObjectiveOkBtnClicked"));
  auto& complete = ui.child("CompleteDialog").active(false);
  for (const char* t : {"CoinsReward", "StaminaReward", "KillsReward", "TotalReward"})
    complete.child(t).add("Text");
  complete.child("Next").active(false).add("Button", on_click("RestartBtnClicked"));
  complete.child("Video").add("Button", on_click("VideoButtonClicked"));
  complete.child("Restart").add("Button", on_click("RestartBtnClicked"));
  auto& stars = complete.child("Stars");
  for (int k = 1; k <= 3; ++k) stars.child("Star" + std::to_string(k)).add("Image");
  auto& fail = ui.child("FailDialog").active(false);
  fail.child("Reason").add("Text");
  fail.child("Tip").add("Text");
  fail.child("Restart").add("Button", on_click("RestartBtnClicked"));
  fail.child("Home").add("Button", on_click("HomeBtnClicked"));
  ui.child("CP").add("Button", on_click("CP"));
  ui.child("LinkNote").add("Text", {{"text", "Opens your browser"}});
  ui.child("BlackScreen").active(false).child("ScreenText").add("Text");
  ui.child("CompleteSplash").active(false);
  ui.child("FailSplash").active(false);
  ui.child("DamageEffect").active(false);
  auto& locks = ui.child("Locks");
  json lock_paths = json::array();
  for (int i = 1; i <= 5; ++i) {
    locks.child("Lock" + std::to_string(i));
    lock_paths.push_back(p::skill_lock(i));
  }
  canvas.child("TutorialUI").active(false);

  json objectives = json::array();
  for (int n = 1; n <= counts::levels; ++n) objectives.push_back("Objective " + std::to_string(n));
  json stories = json::array();
  for (int n = 1; n <= 5; ++n) stories.push_back("Story " + std::to_string(n));

  json f = {
      {"Env", {"/Env/Env1", "/Env/Env2", "/Env/Env3"}},
      {"PauseDialog", p::pause_dialog},
      {"CompleteDialog", p::complete_dialog},
      {"FailDialog", p::fail_dialog},
      {"FailReasonText", p::fail_reason},
      {"FailTipText", p::fail_tip},
      {"ObjectiveDialog", p::objective_dialog},
      {"GameplayButtons", p::buttons},
      {"skillunlocked", lock_paths},
      {"Objectives", objectives},
      {"cubobjectives", stories},
      {"blackscreenText", p::black_screen},
      {"screenText", p::screen_text},
      {"HealthText", p::health_text},
      {"StaminaText", p::stamina_text},
      {"ExpereienceText", p::experience_text},
      {"TargetCount", p::target_count},
      {"HealthBar", p::health_bar},
      {"StaminaBar", p::stamina_bar},
      {"ExpereinceBar", p::experience_bar},
      {"CashText", p::cash_text},
      {"DiamondText", p::diamond_text},
      {"ObjectiveText", p::objective_text},
      {"cam", p::cam},
      {"cam2", p::cam2},
      {"Player", p::player},
      {"LevelsObject", "/Levels"},
      {"PlayerPos", pose_paths},
      {"ManinCamera", p::main_camera},
      {"GPSound", "/Sounds/GPSound"},
      {"DamageEffect", p::damage_effect},
      {"Family", p::family},
      {"InsGhost", "/InsGhost"},
      {"family2", p::family2},
      {"Mat", {"SnowSky", "DesertSky"}},
      {"GameplayUI", p::ui},
      {"TutorialUI", p::tutorial},
      {"SnowParticals", p::snow},
      {"CoinsRewardText", p::coins_reward},
      {"StaminaRewardText", p::stamina_reward},
      {"KilsRewardText", p::kills_reward},
      {"TotalRewardText", p::total_reward},
      {"NextBtn", p::next},
      {"VideoBtn", p::video},
      {"CompleteStars", json::array({p::star(1), p::star(2), p::star(3)})},
      // Every level's par: 60 s of play and half of full health kept.
      {"ParTimes", std::vector<float>(20, 60)},
      {"ParHealth", std::vector<float>(20, 50)},
      {"LinkNote", p::link_note},
      {"CompleteSplash", p::complete_splash},
      {"FailSplash", p::fail_splash},
      {"runByDefault", "/StartEvent"},
      {"Cheetahlevel2", {"/Cheetahlevel2/M0", "/Cheetahlevel2/M1"}},
      {"Cheetahlevel3", "/Cheetahlevel3"},
      {"Cheetahpsolevel2", "/Cheetahpsolevel2"},
  };
  for (const auto& s : gameplay_sound_fields()) f[s] = p::sound(s);
  fx.controller->add("GameplayHandlerScript", f);
  return fx;
}

// Puts an empty "MainMenu" at build index 0 and the gameplay scene at index 1, and opens it.
inline void load_gameplay(test_world& w, const scene_builder& gameplay) {
  scene_builder menu("MainMenu");
  menu.object("MenuRoot");
  w.add_scene(menu);
  w.add_scene(gameplay);
  w.open(1);
}

// The fixture with options, loaded; the profile holds "Tutorial" = 1 unless told otherwise.
inline void load_gameplay(test_world& w, const gameplay_fixture_options& opt = {},
                          bool tutorial_done = true) {
  scene_builder b(opt.scene_name);
  build_gameplay_scene(b, opt);
  if (tutorial_done) profile(w.store).set(keys::Tutorial, 1);
  load_gameplay(w, b);
}

}  // namespace prowl::testing
