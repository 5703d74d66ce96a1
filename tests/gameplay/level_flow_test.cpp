// The controller's run of a level: scene start, briefing, play, pause, completion and failure.
#include <gtest/gtest.h>

#include <limits>

#include "engine/animal_controller.h"
#include "gameplay_test_util.h"
#include "profile/counts.h"

namespace prowl::testing {
namespace {

namespace p = gameplay_paths;

// The tutorial lies over the play controls, which work under it.
TEST(GameplayFlow, TutorialPendingShowsTheTutorialOverThePlayControls) {
  // The scene is loaded directly because the level shorthand marks the tutorial as done.
  test_world w;
  profile(w.store).set(keys::CurrentLevel, 4);
  load_gameplay(w, {}, /*tutorial_done=*/false);
  w.frames(2);
  EXPECT_TRUE(w.active(p::tutorial));
  EXPECT_TRUE(w.active(p::ui));
  // Neither the stored level nor the default level 1 is switched on while the tutorial is pending,
  // and so no start event is reported below.
  EXPECT_FALSE(w.obj(p::level(4)).active_self());
  EXPECT_FALSE(w.obj(p::level(1)).active_self());
  EXPECT_TRUE(w.analytics.events().empty());
  EXPECT_EQ(ad_calls(w, "banner_top"), 1);
  // The start event still reaches the player.
  EXPECT_TRUE(w.get<animal_controller>(p::player).running());
}

TEST(GameplayFlow, FreshProfileStartsLevelOneInTheSnow) {
  test_world w;
  load_gameplay(w);  // the profile holds only "Tutorial" = 1
  // Guards the premise of this test: the values expected below are defaults only if nothing else
  // is stored.
  ASSERT_EQ(w.store.entries().size(), 1U);
  w.frames(1);
  auto& c = controller(w);
  EXPECT_EQ(c.current_level(), 1);
  EXPECT_TRUE(w.active(p::level(1)));
  EXPECT_TRUE(w.obj("/Env/Env1").active_self());
  EXPECT_FALSE(w.obj("/Env/Env2").active_self());
  EXPECT_EQ(w.graphics.sky_material, "SnowSky");
  EXPECT_EQ(w.text(p::cash_text), "0");
  EXPECT_EQ(w.text(p::diamond_text), "0");
  EXPECT_EQ(w.text(p::health_text), "100 / 100");
  EXPECT_FLOAT_EQ(w.get<bar_image>(p::health_bar).fill(), 1.0F);
  EXPECT_EQ(w.text(p::stamina_text), "100 / 100");
  EXPECT_EQ(w.text(p::experience_text), "0 / 1000");
  EXPECT_FLOAT_EQ(w.get<bar_image>(p::experience_bar).fill(), 0.0F);
  EXPECT_EQ(w.text(p::screen_text), "Story 1");
  EXPECT_EQ(w.text(p::objective_text), "Objective 1");
  EXPECT_EQ(w.text(p::target_count), "0 / 1");
  ASSERT_EQ(w.analytics.events().size(), 1U);
  EXPECT_EQ(w.analytics.events()[0].status, progression_status::Start);
  // The start event carries the word "Desert" even in the snow, unlike the completion and failure
  // events, whose text begins with "Gameplay Level".
  EXPECT_EQ(w.analytics.events()[0].text, "Desert Gameplay Level 1");
  EXPECT_FALSE(c.isGameStart);
  EXPECT_FALSE(w.active(p::buttons));
  EXPECT_TRUE(w.obj("/Sounds/GPSound").active_self());

  // Culling: far layers limited, the rest left to the far clip.
  auto& cull = w.get<camera>(p::main_camera).layer_cull_distances;
  EXPECT_EQ(cull[6], 50);
  EXPECT_EQ(cull[7], 300);
  EXPECT_EQ(cull[11], 50);
  EXPECT_EQ(cull[5], 0);
  EXPECT_EQ(cull[12], 0);

  // The story screen stays until the player moves on (Begin or Skip), however long it takes.
  EXPECT_TRUE(w.active(p::black_screen));
  EXPECT_FALSE(w.active(p::objective_dialog));
  w.wait(30);
  EXPECT_TRUE(w.active(p::black_screen));

  // Environment 1 has already chosen the root and the sky, but its snow waits for play to begin.
  EXPECT_FALSE(w.active(p::snow));
  begin_play(w);
  EXPECT_TRUE(c.isGameStart);
  EXPECT_TRUE(w.active(p::snow));
  EXPECT_TRUE(w.active(p::buttons));
  EXPECT_TRUE(w.active(p::cam2));
}

TEST(GameplayFlow, EnvironmentPicksRootAndSky) {
  struct row {
    int env;
    const char* root;  // nullptr: none
    const char* sky;
  };
  // Besides the three environments, 0 and 4 test the values just outside the range: no root is
  // switched on and the sky keeps its earlier material.
  for (row r : {row{1, "/Env/Env1", "SnowSky"}, row{2, "/Env/Env2", "DesertSky"},
                row{3, "/Env/Env3", "DesertSky"}, row{0, nullptr, "Old"}, row{4, nullptr, "Old"}}) {
    SCOPED_TRACE(r.env);
    test_world w;
    // Set before the scene loads, so that a sky nobody touched can be told from one that was
    // assigned.
    w.graphics.sky_material = "Old";
    profile(w.store).set(keys::ENV, r.env);
    start_level(w, 8);
    // The null check has to come first, since building a string from a null pointer is undefined.
    for (const char* e : {"/Env/Env1", "/Env/Env2", "/Env/Env3"})
      EXPECT_EQ(w.obj(e).active_self(), r.root && std::string(r.root) == e) << e;
    EXPECT_EQ(w.graphics.sky_material, r.sky);
    begin_play(w);
    EXPECT_EQ(w.active(p::snow), r.env == 1);
  }
}

TEST(GameplayFlow, TestingOverridesTheStoredLevelAndMode) {
  test_world w;
  profile pr(w.store);
  pr.set(keys::CurrentLevel, 3);
  pr.set(keys::Tutorial, 1);
  scene_builder b("Gameplay");
  auto fx = build_gameplay_scene(b);
  // Switch the developer override on in the scene data.
  auto doc = b.to_json();
  for (auto& o : doc["objects"])
    if (o["name"] == "Controller") {
      // Relies on the controller script being the first component of its object; a component
      // placed before it would receive these fields instead.
      o["components"][0]["Testing"] = true;
      o["components"][0]["testLevel"] = 12;
      o["components"][0]["testMode"] = 2;
    }
  // The menu is added first so that the gameplay scene gets build index 1, the one opened below.
  scene_builder menu("MainMenu");
  menu.object("M");
  w.add_scene(menu);
  w.eng.add_scene("Gameplay", doc);
  w.open(1);
  w.frames(1);
  auto& c = controller(w);
  EXPECT_EQ(c.current_level(), 12);
  EXPECT_EQ(c.current_mode(), 2);
  EXPECT_TRUE(w.active(p::level(12)));
  EXPECT_FALSE(w.obj(p::level(3)).active_self());
  // The override is written back to the profile, so the stored level 3 is replaced and not merely
  // ignored for this run.
  EXPECT_EQ(pr.get(keys::CurrentLevel), 12);
  EXPECT_EQ(pr.get(keys::SelectedMode), 2);
  EXPECT_EQ(w.analytics.events().back().text, "Desert Gameplay Level 12");
}

TEST(GameplayFlow, MoveIsRaisedOncePerFrameInPlayExceptLevelSeven) {
  for (int level : {1, 7, 8}) {
    SCOPED_TRACE(level);
    test_world w;
    // The counter subscribes before play begins, which lets the first five frames prove that
    // set-up and briefing raise nothing.
    move_counter m(start_level(w, level));
    w.frames(5);
    EXPECT_EQ(m.raises, 0) << "not before play";
    begin_play(w);
    w.frames(10);
    EXPECT_EQ(m.raises, level == 7 ? 0 : 10);
  }
}

TEST(GameplayFlow, StaminaDrainsInPlayAndFailsOnlyBelowZero) {
  test_world w;
  auto& c = start_level(w, 8);
  begin_play(w);
  w.wait(10);
  // Ten seconds cost one point of the initial 100, a drain of 0.1 a second.
  EXPECT_NEAR(c.stamina, 99.0F, 0.01F);
  EXPECT_EQ(w.text(p::stamina_text), "99 / 100");
  EXPECT_NEAR(w.get<bar_image>(p::stamina_bar).fill(), 0.99F, 0.001F);

  // Paused: nothing drains.
  w.click(p::pause);
  float held = c.stamina;
  w.wait(5);
  // An exact comparison is right here: with time stopped nothing may be subtracted, not even a
  // rounding error.
  EXPECT_EQ(c.stamina, held);
  w.click(p::resume);

  // The check comes before the drain within a frame and asks for a value below zero. Exactly 0
  // therefore survives one more frame, which takes it under zero, and the frame after that fails
  // the level.
  c.stamina = 0;
  w.frames(1);  // finds 0: still playing, drains below 0
  EXPECT_TRUE(c.isGameStart);
  EXPECT_FALSE(w.active(p::fail_dialog));
  EXPECT_LT(c.stamina, 0.0F);
  w.frames(1);
  EXPECT_FALSE(c.isGameStart);
  EXPECT_TRUE(w.active(p::fail_dialog));
  EXPECT_EQ(sounds_played(w, p::sound("FailSound")), 1);
  ASSERT_EQ(w.analytics.events().back().status, progression_status::Fail);
  EXPECT_EQ(w.analytics.events().back().text, "Gameplay Level 8");
  w.frames(5);
  EXPECT_EQ(sounds_played(w, p::sound("FailSound")), 1) << "fails once";
  // A failure leaves the stored level alone, so a retry plays the same one.
  EXPECT_EQ(profile(w.store).get(keys::CurrentLevel), 8);
}

TEST(GameplayFlow, PauseResumeAndHome) {
  test_world w;
  auto& c = start_level(w, 8);
  begin_play(w);
  // A baseline, so the checks below count only what the pause adds, whatever was shown while the
  // level started.
  int interstitials = ad_calls(w, "interstitial");
  ASSERT_TRUE(w.click(p::pause));
  EXPECT_EQ(w.eng.time_scale(), 0.0F);
  EXPECT_TRUE(w.active(p::pause_dialog));
  EXPECT_EQ(ad_calls(w, "interstitial"), interstitials + 1);
  EXPECT_EQ(w.log.lines().back(), "Addcalled");
  // Pausing stops time but leaves the level marked as running, so resuming needs no new play
  // start.
  EXPECT_TRUE(c.isGameStart);
  ASSERT_TRUE(w.click(p::resume));
  EXPECT_EQ(w.eng.time_scale(), 1.0F);
  EXPECT_FALSE(w.active(p::pause_dialog));

  // No interstitial ready: the pause still works and shows nothing.
  w.ads.interstitials = false;
  w.click(p::pause);
  EXPECT_EQ(ad_calls(w, "interstitial"), interstitials + 1);
  ASSERT_TRUE(w.click(p::pause_home));
  // Leaving has to restore the time scale, which was set to 0 by the pause; the menu would
  // otherwise run with time stopped.
  EXPECT_EQ(w.eng.time_scale(), 1.0F);
  // The scene is replaced on the next frame, not inside the click.
  w.frames(1);
  EXPECT_EQ(w.eng.active_scene().name(), "MainMenu");
}

TEST(GameplayFlow, RestartBeforeCompletionReloadsTheLevel) {
  test_world w;
  start_level(w, 5);
  begin_play(w);
  w.click(p::pause);
  ASSERT_TRUE(w.click(p::pause_restart));
  EXPECT_EQ(w.eng.time_scale(), 1.0F);
  // One frame replaces the scene and another runs its start, after which the new controller can be
  // examined.
  w.frames(2);
  EXPECT_EQ(w.eng.active_scene().build_index(), 1);
  EXPECT_FALSE(w.active(p::pause_dialog));
  // The controller is fetched again because the earlier one went away with the old scene.
  EXPECT_FALSE(controller(w).isGameStart);
  EXPECT_TRUE(w.active(p::objective_dialog));
  EXPECT_EQ(controller(w).current_level(), 5);
}

// Completion of the highest unlocked level moves both keys on; an older level stores both as is.
TEST(GameplayFlow, CompletionStoresProgress) {
  struct row {
    int level, total, want_level, want_total;
    const char* after_restart;  // scene the restart loads
  };
  const int last = counts::levels;
  // Level 3 of 3 unlocked moves both keys to 4. Level 2 of 5 is a replay and changes neither, so
  // the restart plays level 2 again. Finishing the last level stores a number past the table, and
  // the restart then goes to the menu.
  for (row r : {row{3, 3, 4, 4, "Gameplay"}, row{2, 5, 2, 5, "Gameplay"},
                row{last, last, last + 1, last + 1, "MainMenu"}}) {
    SCOPED_TRACE(r.level);
    test_world w;
    profile pr(w.store);
    pr.set(keys::totalLevels, r.total);
    auto& c = start_level(w, r.level);
    begin_play(w);
    // Called directly to pass over the splash and its delays; storing progress happens in this
    // step.
    w.eng.call(c, "GameComplete");
    EXPECT_EQ(pr.get(keys::CurrentLevel), r.want_level);
    EXPECT_EQ(pr.get(keys::totalLevels), r.want_total);
    EXPECT_FALSE(c.isGameStart);
    EXPECT_TRUE(w.active(p::complete_dialog));
    EXPECT_EQ(w.analytics.events().back().status, progression_status::Complete);
    EXPECT_EQ(w.analytics.events().back().text, "Gameplay Level " + std::to_string(r.level));
    // The next button appears 4 seconds after the dialog and cannot be clicked before that.
    w.wait(4.1);
    ASSERT_TRUE(w.active(p::next));
    ASSERT_TRUE(w.click(p::next));
    w.frames(2);
    EXPECT_EQ(w.eng.active_scene().name(), r.after_restart);
    // The menu scene is left out here because the level is read from a gameplay controller.
    if (std::string(r.after_restart) == "Gameplay") {
      EXPECT_EQ(controller(w).current_level(), r.want_level);
    }
  }
}

TEST(GameplayFlow, CompletionTimingsFollowTheLevel) {
  struct row {
    int level;
    double splash;
  };
  // Each delay counts from the step before it. For level 6 the splash comes at 5 seconds, the
  // dialog 3 later at 8 and the next button 4 later at 12; the waits look at 4.9 and 5.1, 7.9 and
  // 8.1, then 11.9 and 12.1.
  for (row r : {row{6, 5}, row{10, 1}, row{1, 1}, row{9, 5}}) {
    SCOPED_TRACE(r.level);
    test_world w;
    auto& c = start_level(w, r.level);
    begin_play(w);
    w.eng.call(c, "Comp");
    // The sound belongs to the completion call itself and does not wait for the splash.
    EXPECT_EQ(sounds_played(w, p::sound("CompleteSound")), 1);
    w.wait(r.splash - 0.1);
    EXPECT_FALSE(w.active(p::complete_splash));
    w.wait(0.2);
    EXPECT_TRUE(w.active(p::complete_splash));
    EXPECT_TRUE(c.isGameStart) << "still running while the splash shows";
    w.wait(2.8);
    EXPECT_FALSE(w.active(p::complete_dialog));
    w.wait(0.2);
    EXPECT_TRUE(w.active(p::complete_dialog));
    EXPECT_FALSE(w.active(p::complete_splash));
    EXPECT_FALSE(w.active(p::buttons));
    w.wait(3.8);
    EXPECT_FALSE(w.obj(p::next).active_self());
    w.wait(0.2);
    EXPECT_TRUE(w.obj(p::next).active_self());
  }
}

TEST(GameplayFlow, RewardedVideoDoublesTheReward) {
  test_world w;
  auto& c = start_level(w, 8);
  begin_play(w);
  w.eng.call(c, "GameComplete");
  profile pr(w.store);
  const int total = c.total_reward();
  const int cash = pr.get(keys::Cash);
  // The profile started without cash, so the balance after completion is exactly the reward,
  // already paid once before any video.
  ASSERT_EQ(cash, total);

  // A skipped video and a missing one pay nothing and leave the offer open, which is why the same
  // button can still earn the reward in the third attempt.
  w.ads.rewarded = house_ads::rewarded_outcome::skip;
  w.click(p::video);
  w.frames(2);
  EXPECT_EQ(pr.get(keys::Cash), cash);
  EXPECT_EQ(w.text(p::total_reward), std::to_string(total));

  w.ads.rewarded = house_ads::rewarded_outcome::none;
  w.click(p::video);
  w.frames(2);
  EXPECT_EQ(pr.get(keys::Cash), cash);

  w.ads.rewarded = house_ads::rewarded_outcome::complete;
  w.click(p::video);
  EXPECT_EQ(pr.get(keys::Cash), cash) << "paid when the video closes, not at the click";
  w.frames(2);
  EXPECT_EQ(pr.get(keys::Cash), cash + total);
  // The label shows the doubled sum and not just the added part, so it matches what the level paid
  // altogether.
  EXPECT_EQ(w.text(p::total_reward), std::to_string(2 * total));
}

// "Double it" pays once per completion: the button goes, and a second video (pressed before the
// first closed, or called by name) pays nothing more.
TEST(GameplayFlow, DoubleItPaysOncePerCompletion) {
  test_world w;
  auto& c = start_level(w, 8);
  begin_play(w);
  w.eng.call(c, "GameComplete");
  profile pr(w.store);
  const int total = c.total_reward();
  w.ads.rewarded = house_ads::rewarded_outcome::complete;
  ASSERT_TRUE(w.click(p::video));
  w.frames(2);
  EXPECT_EQ(pr.get(keys::Cash), 2 * total);
  EXPECT_FALSE(w.obj(p::video).active_self());
  // The first call stands for a second video that closes after the first has paid; the second gets
  // past the hidden button. The balance must stay at twice the reward, not three or four times.
  w.eng.call(c, "CompleteMethod", true);
  w.eng.call(c, "VideoButtonClicked");
  w.frames(2);
  EXPECT_EQ(pr.get(keys::Cash), 2 * total);
  EXPECT_EQ(w.text(p::total_reward), std::to_string(2 * total));
}

// A finish earns one star, one more for keeping the par's share of health (50 % in the fixture)
// and one more for the par's time (60 s); the reward dialog shows them and the profile keeps the
// best of every finish of the level.
TEST(GameplayFlow, StarsForHealthAndTimeAgainstTheParKeepTheBest) {
  struct row {
    double seconds;
    float damage;
    int stored_before;
    int earned;
    int stored_after;
  };
  const row rows[] = {
      {30, 0, 0, 3, 3},  {59, 50, 0, 3, 3},  // exactly half kept still earns the health star
      {30, 60, 0, 2, 2}, {61, 0, 0, 2, 2},
      {90, 60, 0, 1, 1}, {90, 60, 2, 1, 2},  // a worse finish leaves the best standing
      {30, 0, 1, 3, 3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.seconds) + " s, " + std::to_string(r.damage) + " damage");
    test_world w;
    profile pr(w.store);
    // Level 8 is the highest unlocked, so finishing moves the current level on to 9. The stars
    // still have to be stored under 8, which the last check of the loop confirms from the other
    // side.
    pr.set(keys::totalLevels, 8);
    // A zero leaves the key unset, so those rows test a first finish and not a stored score of 0.
    if (r.stored_before) pr.set(keys::LevelStars(8), r.stored_before);
    auto& c = start_level(w, 8);
    begin_play(w);
    w.wait(r.seconds);
    if (r.damage > 0) c.DamageCall(r.damage);
    w.eng.call(c, "Comp");
    // The 59-second row shows why this matters: if these ten seconds counted, its time would be 69
    // and the star for the 60-second par would be lost.
    w.wait(10);  // the splash and the dialog: no more play time counts
    ASSERT_TRUE(w.active(p::complete_dialog));
    EXPECT_EQ(c.stars(), r.earned);
    EXPECT_EQ(pr.get(keys::LevelStars(8)), r.stored_after);
    // The images fill from the left: with two stars earned, the first two show the full sprite and
    // the third the empty one.
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(w.get<bar_image>(p::star(k)).sprite,
                k <= r.earned ? image_sprite::star : image_sprite::star_empty)
          << k;
    EXPECT_EQ(pr.get(keys::LevelStars(9)), 0) << "the next level has none yet";
  }
}

TEST(GameplayFlow, RewardedVideoClosingAfterTheSceneLeftPaysNothing) {
  test_world w;
  auto& c = start_level(w, 8);
  begin_play(w);
  w.eng.call(c, "GameComplete");
  // Read after completion, so the ordinary reward is already in it and any increase would have to
  // come from the video.
  const int cash = profile(w.store).get(keys::Cash);
  w.click(p::video);
  w.open(1);  // the scene is replaced before the video closes
  w.frames(3);
  EXPECT_EQ(profile(w.store).get(keys::Cash), cash);
}

TEST(GameplayFlow, CrossPromotionOpensTheStorePage) {
  test_world w;
  start_level(w, 8);
  ASSERT_TRUE(w.click(p::cross_promo));
  ASSERT_EQ(w.links.opened().size(), 1U);
  EXPECT_EQ(w.links.opened()[0], "market://details?id=" + w.eng.identity().cross_promo_package_id);
  // This world's opener opens nothing: the line under the button says so.
  EXPECT_EQ(w.text(p::link_note), "No browser could be opened here");
}

TEST(GameplayFlow, SkillsShowTheirEffectAndHoldThePlayer) {
  test_world w;
  profile pr(w.store);
  pr.set(keys::SkillLocked(2), 1);
  pr.set(keys::SkillLocked(5), 1);
  pr.set(keys::SkillLocked(3), 2);  // only 1 means owned
  start_level(w, 8);
  // Skills 2 and 5 hide their lock. Skill 3 has a stored value too, but a 2 does not count as
  // owned and its lock stays.
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(w.obj(p::skill_lock(i)).active_self(), i != 2 && i != 5) << i;

  begin_play(w);
  auto& ctl = w.get<animal_controller>(p::player);
  ASSERT_TRUE(w.click(p::skill_button(3)));
  // The click only requests the effect, so the child is still off until a frame has run.
  EXPECT_FALSE(w.obj("/Player/Child7").active_self()) << "runs on a later frame";
  w.frames(1);
  EXPECT_TRUE(w.obj("/Player/Child7").active_self());
  EXPECT_TRUE(w.obj("/Player/Child4").active_self());
  EXPECT_FALSE(ctl.enabled());
  // The player does not move while the skill plays.
  w.eng.input().set_raw("Vertical", 1);
  vec3 before = w.obj(p::player).position();
  w.wait(1);
  EXPECT_EQ(w.obj(p::player).position(), before);
  // With the second waited above this makes 2.1, just past the 2 seconds for which a skill holds
  // the player.
  w.wait(1.1);
  EXPECT_FALSE(w.obj("/Player/Child7").active_self());
  // Only the shared effect is switched off by the controller; the skill's own child is left on
  // after the hold ends.
  EXPECT_TRUE(w.obj("/Player/Child4").active_self()) << "switches itself off";
  EXPECT_TRUE(ctl.enabled());
  w.wait(0.5);
  EXPECT_NE(w.obj(p::player).position(), before);
}

// A call from data or a script with any int: past the effects the player has, nothing shows and
// nothing overflows (the sanitizer build traps signed overflow).
TEST(GameplayFlow, SkillNumbersPastTheEffectsShowOnlyTheSharedOne) {
  // The two limits are where arithmetic on the skill number could leave the range of int. The 40
  // is an ordinary number that merely has no effect of its own.
  for (int skill : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 40}) {
    SCOPED_TRACE(skill);
    test_world w;
    start_level(w, 8);
    begin_play(w);
    ASSERT_TRUE(w.eng.call(controller(w), "SkillBtnClicked", skill));
    w.frames(1);
    EXPECT_TRUE(w.obj("/Player/Child7").active_self());
    w.wait(2.1);
    EXPECT_FALSE(w.obj("/Player/Child7").active_self());
  }
}

TEST(GameplayFlow, SkipShowsTheIntroOnlyInLevelsTwoToFive) {
  // The levels sit on both sides of each end of the range: 1 and 2 at the lower end, 5 and 6 at
  // the upper, with 20 far outside.
  for (int level : {1, 2, 5, 6, 20}) {
    SCOPED_TRACE(level);
    test_world w;
    start_level(w, level);
    begin_play(w);
    scene_object& intro = w.obj(p::level(level, "#0"));
    if (level != 1) {
      EXPECT_FALSE(intro.active_self());
    }
    // Forced off so that every level enters the call in the same state, level 1 included, whose
    // intro is not checked after play start. The flag read afterwards then shows only what the
    // skip did.
    intro.set_active(false);
    w.eng.call(controller(w), "skip");
    EXPECT_EQ(intro.active_self(), level >= 2 && level <= 5);
  }
}

TEST(GameplayFlow, FinalFailHidesTheSplashAndFails) {
  test_world w;
  auto& c = start_level(w, 8);
  begin_play(w);
  // Switched on by hand, as no failure has led up to it here; without this the check that the
  // splash is hidden would pass even if the call ignored it.
  w.obj(p::fail_splash).set_active(true);
  w.eng.call(c, "FinalFail");
  EXPECT_FALSE(w.active(p::fail_splash));
  EXPECT_TRUE(w.active(p::fail_dialog));
  EXPECT_FALSE(c.isGameStart);
}

}  // namespace
}  // namespace prowl::testing
