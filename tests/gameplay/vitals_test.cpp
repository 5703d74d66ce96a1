// Health, damage, stamina, experience and level-up, currencies, kills and the reward draw.
#include <gtest/gtest.h>

#include "engine/animal_controller.h"
#include "gameplay_test_util.h"
#include "profile/counts.h"

namespace prowl::testing {
namespace {

namespace p = gameplay_paths;

// From 100, nineteen hits of 5 leave 5 and the twentieth leaves 0. Failing has two stages: the
// splash comes with the fatal hit, while the dialog, the end of isGameStart and the analytics
// event are checked about four seconds later.
TEST(GameplayVitals, HitsOfFiveFromFullHealthFailOnTheTwentieth) {
  test_world w;
  auto& c = start_level(w, 8);
  begin_play(w);
  auto& ctl = w.get<animal_controller>(p::player);
  // The controller's own health need not start at 100, so its losses are measured from this
  // reading.
  const float stat = ctl.health;
  c.DamageCall(5);
  EXPECT_EQ(w.text(p::health_text), "95 / 100");
  EXPECT_FLOAT_EQ(w.get<bar_image>(p::health_bar).fill(), 0.95F);
  EXPECT_FLOAT_EQ(ctl.health, stat - 5);
  EXPECT_EQ(w.log.lines().back(), "damagecall");
  EXPECT_TRUE(w.active(p::damage_effect));
  // The effect must still show at 0.25 s and be gone by 0.35 s, which brackets its length without
  // tying the test to an exact frame.
  w.wait(0.25);
  EXPECT_TRUE(w.active(p::damage_effect));
  w.wait(0.1);
  EXPECT_FALSE(w.active(p::damage_effect));

  // The count starts at 2 because the first hit landed above; these eighteen take 95 down to 5.
  for (int i = 2; i <= 19; ++i) c.DamageCall(5);
  EXPECT_EQ(w.text(p::health_text), "5 / 100");
  EXPECT_FALSE(w.active(p::fail_splash));
  c.DamageCall(5);
  EXPECT_EQ(w.text(p::health_text), "0 / 100");
  EXPECT_TRUE(w.active(p::fail_splash));
  EXPECT_TRUE(c.isGameStart) << "dying, not failed yet";

  // Hits while dying change nothing.
  c.DamageCall(5);
  EXPECT_EQ(w.text(p::health_text), "0 / 100");
  // Twenty counted hits of 5 make 100. A hit passed on to the controller while dying would make
  // this 105.
  EXPECT_FLOAT_EQ(ctl.health, stat - 100);

  // The dialog must open between 3.9 s and 4.1 s after the fatal hit, and replace the splash.
  w.wait(3.9);
  EXPECT_FALSE(w.active(p::fail_dialog));
  w.wait(0.2);
  EXPECT_TRUE(w.active(p::fail_dialog));
  EXPECT_FALSE(w.active(p::fail_splash));
  EXPECT_FALSE(c.isGameStart);
  EXPECT_EQ(w.analytics.events().back().text, "Gameplay Level 8");
}

// The guard is "not above 2": a hit that leaves exactly 2 ends the hits without failing, while
// one that leaves 1.5 fails.
TEST(GameplayVitals, HealthOfExactlyTwoTakesNoMoreHits) {
  struct row {
    float hit;
    bool fails;
    const char* shown;
  };
  for (row r : {row{98, false, "2 / 100"}, row{98.5F, true, "1.5 / 100"}}) {
    SCOPED_TRACE(r.hit);
    test_world w;
    auto& c = start_level(w, 8);
    begin_play(w);
    c.DamageCall(r.hit);
    EXPECT_EQ(w.active(p::fail_splash), r.fails);
    // An accepted hit writes a log line, so an unchanged line count shows that the next hit was
    // turned away early, not merely that health stayed put.
    const auto lines = w.log.lines().size();
    c.DamageCall(1);
    EXPECT_EQ(w.log.lines().size(), lines) << "a later hit does nothing";
    EXPECT_FLOAT_EQ(c.currenthealth, 100 - r.hit);
    EXPECT_EQ(w.text(p::health_text), r.shown);
    // This outlasts the four-second wait before the dialog, so the row left at 2 is shown not to
    // fail late either.
    w.wait(4.1);
    EXPECT_EQ(w.active(p::fail_dialog), r.fails);
  }
}

TEST(GameplayVitals, UpgradedHealthStartsFullAndCountsDownFromIt) {
  test_world w;
  // The maximum goes into the store before the level starts, because the label and bar are checked
  // straight after set-up.
  profile(w.store).set(keys::HealthGameplay, 140.0F);
  auto& c = start_level(w, 8);
  EXPECT_EQ(w.text(p::health_text), "140 / 140");
  EXPECT_FLOAT_EQ(w.get<bar_image>(p::health_bar).fill(), 1.0F);
  begin_play(w);
  c.DamageCall(10);
  EXPECT_EQ(w.text(p::health_text), "130 / 140");
  // Twelve more hits take 130 to 10, still above the fatal threshold; the one after them ends the
  // run.
  for (int i = 2; i <= 13; ++i) c.DamageCall(10);
  EXPECT_EQ(w.text(p::health_text), "10 / 140");
  EXPECT_FALSE(w.active(p::fail_splash));
  c.DamageCall(10);
  EXPECT_TRUE(w.active(p::fail_splash));

  // The clamp is the run's own maximum.
  c.currenthealth = 500;
  // Health was set by hand above the maximum, and this call both brings it back to 140 and
  // refreshes the label.
  c.AddHealth(25);
  EXPECT_EQ(w.text(p::health_text), "140 / 140");
  c.currenthealth = 120;
  c.AddHealth(25);
  EXPECT_EQ(w.text(p::health_text), "120 / 140") << "the amount is not applied";
}

// Bought defence shrinks every blow (5 x 5 / defence); the health bar, the animal controller's stat
// and the fatal threshold all see the shrunken blow. A defence of 0 set by hand counts as 1.
TEST(GameplayVitals, BoughtDefenceShrinksEachBlow) {
  // Blows are counted until health is no longer above 2. Defence 10 gives 2.5 a blow: 39 leave
  // 2.5, the 40th leaves 0. Defence 15 gives about 1.667: 58 leave about 3.33, the 59th about
  // 1.67, which is already fatal. Defence 0 gives 25: three leave 25, the fourth 0.
  struct row {
    int defence;
    const char* shown;
    int blows_to_fail;
  };
  for (row r : {row{10, "97.5 / 100", 40}, row{15, "98.333336 / 100", 59}, row{0, "75 / 100", 4}}) {
    SCOPED_TRACE(r.defence);
    test_world w;
    profile(w.store).set(keys::Defence, r.defence);
    auto& c = start_level(w, 8);
    begin_play(w);
    auto& ctl = w.get<animal_controller>(p::player);
    const float stat = ctl.health;
    c.DamageCall(5);
    EXPECT_EQ(w.text(p::health_text), r.shown);
    // The controller must lose exactly what the health bar lost, whatever the defence, so the two
    // losses are compared with each other and not with a formula.
    EXPECT_FLOAT_EQ(stat - ctl.health, 100 - c.currenthealth);
    // One blow was struck above and the last is kept for below, so the loop stops one short of
    // failing.
    for (int i = 2; i < r.blows_to_fail; ++i) c.DamageCall(5);
    EXPECT_FALSE(w.active(p::fail_splash));
    c.DamageCall(5);
    EXPECT_TRUE(w.active(p::fail_splash));
  }
}

TEST(GameplayVitals, AttackSoundFollowsTheAttacker) {
  // The empty name and "Rabbit" have no sound of their own; the damage and its effect must come
  // all the same.
  for (std::string kind : {"Bear", "Deer", "Fox", "Pig", "", "Rabbit"}) {
    SCOPED_TRACE(kind);
    test_world w;
    auto& c = start_level(w, 8);
    begin_play(w);
    c.AttackingAnimal = kind;
    c.DamageCall(5);
    EXPECT_EQ(w.text(p::health_text), "95 / 100");
    EXPECT_TRUE(w.active(p::damage_effect));
    // All four sounds are counted for each attacker, so a wrong sound played beside the right one
    // is caught too.
    for (const char* s : {"Bear", "Deer", "Fox", "Pig"})
      EXPECT_EQ(sounds_played(w, p::sound(std::string(s) + "AttackSound")), kind == s ? 1 : 0) << s;
  }
}

TEST(GameplayVitals, StaminaIsCappedAtAHundred) {
  test_world w;
  auto& c = start_level(w, 8);
  c.stamina = 98;
  // 98 + 5 would be 103, so the cap cuts it to 100; the later 40.5 + 5 stays below it and keeps
  // its fraction in the label.
  c.AddStamina(5);
  EXPECT_EQ(c.stamina, 100);
  EXPECT_EQ(w.text(p::stamina_text), "100 / 100");
  c.stamina = 40.5F;
  c.AddStamina(5);
  EXPECT_EQ(w.text(p::stamina_text), "45.5 / 100");
  EXPECT_FLOAT_EQ(w.get<bar_image>(p::stamina_bar).fill(), 0.455F);
}

TEST(GameplayVitals, ExperienceLevelsUpOnTheGainAfterTheBarIsFull) {
  test_world w;
  profile pr(w.store);
  auto& c = start_level(w, 8);
  // Twenty gains of 50 fill the bar to exactly 1000, which is not yet a level-up.
  for (int kill = 1; kill <= 20; ++kill) c.AddExperience(50);
  EXPECT_EQ(w.text(p::experience_text), "1000 / 1000");
  EXPECT_EQ(pr.get(keys::PlayerLevel), 1);
  EXPECT_EQ(sounds_played(w, p::sound("LevelUpSound")), 0);
  c.AddExperience(50);
  EXPECT_EQ(sounds_played(w, p::sound("LevelUpSound")), 1) << "a level-up is heard";
  // The gain that triggers the level-up is used up by it: the bar restarts at 0, not at 50.
  EXPECT_EQ(w.text(p::experience_text), "0 / 1000");
  EXPECT_EQ(pr.get(keys::Experience), 0.0F);
  EXPECT_EQ(pr.get(keys::PlayerLevel), 2);

  // A gain may pass the threshold; the level-up waits for the next one.
  pr.set(keys::Experience, 950.0F);
  // The 950 was written straight to the store, so reaching 1050 shows that a gain builds on the
  // stored value and not on a copy held since the last call.
  c.AddExperience(100);
  EXPECT_EQ(w.text(p::experience_text), "1050 / 1000");
  // 1050 of 1000 would be 1.05, but the fill stops at 1 while the label and the store keep the
  // excess.
  EXPECT_FLOAT_EQ(w.get<bar_image>(p::experience_bar).fill(), 1.0F);
  EXPECT_EQ(pr.get(keys::Experience), 1050.0F);
  c.AddExperience(100);
  EXPECT_EQ(pr.get(keys::PlayerLevel), 3);
  // Neither the 50 above the threshold nor this last gain of 100 carries over into the new level.
  EXPECT_EQ(c.experience(), 0.0F);
}

TEST(GameplayVitals, CurrenciesAddToTheStoredBalance) {
  test_world w;
  profile pr(w.store);
  pr.set(keys::Cash, 10);
  pr.set(keys::Diamond, 3);
  auto& c = start_level(w, 8);
  EXPECT_EQ(w.text(p::cash_text), "10");
  EXPECT_EQ(w.text(p::diamond_text), "3");
  pr.set(keys::Cash, 500);  // another component paid in the meantime
  // 500 + 50 gives 550. Adding to the 10 seen at set-up would give 60 and wipe out the other
  // payment.
  c.AddCash(50);
  EXPECT_EQ(pr.get(keys::Cash), 550);
  EXPECT_EQ(c.Cash, 550);
  EXPECT_EQ(w.text(p::cash_text), "10") << "the cash label waits for the next set-up";
  c.AddDiamond(2);
  EXPECT_EQ(pr.get(keys::Diamond), 5);
  EXPECT_EQ(w.text(p::diamond_text), "5");
}

TEST(GameplayVitals, KillsPastTheTargetCompleteOnce) {
  test_world w;
  gameplay_fixture_options opt;
  // All twenty entries hold the same target, so the test does not depend on which one the level
  // picks.
  opt.targets = std::vector<int>(20, 3);
  // Level 9: a hunt whose counter shows kills, with level 8's long splash (level 8's counter
  // shows its coins).
  auto& c = start_level(w, 9, opt);
  begin_play(w);
  c.UpdateKillCount(1);
  c.UpdateKillCount(1);
  EXPECT_EQ(w.text(p::target_count), "2 / 3");
  // A frame passes at 2 of 3, then the counter goes to 4 with no frame between, so a per-frame
  // check for exactly 3 would miss the completion.
  w.frames(1);
  c.UpdateKillCount(1);  // two kills in one frame: 3 of 3, then 4 of 3
  c.UpdateKillCount(1);
  EXPECT_EQ(w.text(p::target_count), "4 / 3");
  w.wait(2.1);
  EXPECT_EQ(sounds_played(w, p::sound("CompleteSound")), 1);
  // The long second wait would bring out a late repeat, since the counter stays past its target
  // all the while.
  w.wait(10);
  EXPECT_EQ(sounds_played(w, p::sound("CompleteSound")), 1);
  EXPECT_EQ(std::count_if(w.analytics.events().begin(), w.analytics.events().end(),
                          [](auto& e) { return e.status == progression_status::Complete; }),
            1);
}

TEST(GameplayVitals, RewardsAreDrawnInOrderFromTheSharedGenerator) {
  for (int kills : {0, 4}) {
    for (uint64_t seed : {1ULL, 7ULL, 99ULL}) {
      SCOPED_TRACE("kills " + std::to_string(kills) + " seed " + std::to_string(seed));
      test_world w;
      profile pr(w.store);
      pr.set(keys::Cash, 1000);
      gameplay_fixture_options opt;
      // Five is more than the four kills made here, so the kill loop does not reach the target
      // before GameComplete is called by hand.
      opt.targets = std::vector<int>(20, 5);
      auto& c = start_level(w, 8, opt);
      begin_play(w);
      for (int i = 0; i < kills; ++i) c.UpdateKillCount(1);

      // A second generator with the same seed predicts the rewards. The draws must keep this
      // order, stamina, coins, then the rate per kill; swapping two of them in either place breaks
      // the match.
      random_source expect(seed);
      const int stamina = expect.range(40, 80);
      const int coins = expect.range(40, 80);
      const int kill = expect.range(30, 60) * kills;
      // Reseeding comes right before the call, so numbers drawn during set-up or play cannot shift
      // the sequence.
      w.random.reseed(seed);
      // -1 stands for "never offered", so a missing interstitial cannot pass as an offer made at
      // the right time.
      int cash_when_offered = -1;
      w.ads.on_interstitial = [&] { cash_when_offered = pr.get(keys::Cash); };
      w.eng.call(c, "GameComplete");

      EXPECT_EQ(c.stamina_reward(), stamina);
      EXPECT_EQ(c.coins_reward(), coins);
      EXPECT_EQ(c.kills_reward(), kill);
      EXPECT_EQ(c.total_reward(), stamina + coins + kill);
      EXPECT_EQ(w.text(p::stamina_reward), std::to_string(stamina));
      EXPECT_EQ(w.text(p::coins_reward), std::to_string(coins));
      EXPECT_EQ(w.text(p::kills_reward), std::to_string(kill));
      EXPECT_EQ(w.text(p::total_reward), std::to_string(c.total_reward()));
      EXPECT_EQ(pr.get(keys::Cash), 1000 + c.total_reward());
      if (kills == 0) {
        EXPECT_EQ(kill, 0);
        // The upper end of a range is left out: two draws from 40 to 79 give 80 to 158, and four
        // kills at 30 to 59 each give 120 to 236.
        EXPECT_GE(c.total_reward(), 80);
        EXPECT_LE(c.total_reward(), 158);
      } else {
        EXPECT_EQ(kill % 4, 0);
        EXPECT_GE(kill, 120);
        EXPECT_LE(kill, 236);
      }
      // The interstitial is offered before the cash is paid.
      EXPECT_EQ(cash_when_offered, 1000);
      EXPECT_EQ(ad_calls(w, "interstitial"), 1);
    }
  }
}

// A stored level outside 1 to the last plays the nearest real level and is left as stored.
TEST(GameplayVitals, StoredLevelOutOfRangePlaysTheNearestLevel) {
  struct row {
    int stored, played;
  };
  const int last = counts::levels;
  for (row r : {row{last + 1, last}, row{99, last}, row{0, 1}, row{-3, 1}}) {
    SCOPED_TRACE(r.stored);
    test_world w;
    profile pr(w.store);
    // One past the last level is stored here too, and the check after completion expects it
    // neither raised nor cut back.
    pr.set(keys::totalLevels, last + 1);
    auto& c = start_level(w, r.stored);
    EXPECT_EQ(c.current_level(), r.played);
    EXPECT_TRUE(w.active(p::level(r.played)));
    EXPECT_EQ(w.text(p::objective_text), "Objective " + std::to_string(r.played));
    // Starting the level corrects the number in play but must not write the correction back.
    EXPECT_EQ(pr.get(keys::CurrentLevel), r.stored);
    EXPECT_EQ(w.analytics.events().back().text,
              "Desert Gameplay Level " + std::to_string(r.played));
    begin_play(w);
    w.frames(2);
    EXPECT_TRUE(c.isGameStart);
    w.eng.call(c, "GameComplete");
    // After completion the stored level is checked just for the rows past the end; the rows below
    // 1 make no claim about it.
    if (r.stored > last) {
      EXPECT_EQ(pr.get(keys::CurrentLevel), r.stored) << "no progress past the last level";
    }
    EXPECT_EQ(pr.get(keys::totalLevels), last + 1);
    w.click(p::complete_restart);
    // The scene change asked for by the click is given a frame to take effect before the active
    // scene is read.
    w.frames(1);
    EXPECT_EQ(w.eng.active_scene().name(), "MainMenu");
  }
}

}  // namespace
}  // namespace prowl::testing
