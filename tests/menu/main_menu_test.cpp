// The main menu: opening delay, set-up from the profile, upgrades, settings, gift, links.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "menu/animation_end.h"
#include "menu/menu_fixture.h"
#include "profile/timestamp.h"

namespace prowl::testing {
namespace {

// Flattens every recorded event to its status and text, in the order recorded. Tests compare the
// whole list, so an extra or repeated event fails just as a missing one does.
std::vector<std::string> analytics_texts(const test_world& w) {
  std::vector<std::string> out;
  for (const auto& e : w.analytics.events())
    out.push_back(std::string(to_string(e.status)) + " " + e.text);
  return out;
}

TEST(MenuSetUp, FreshProfileAfterTheOpeningDelay) {
  menu_world m;
  m.w.eng.set_time_scale(0);  // the menu itself puts time back to normal speed
  m.w.frames(1);
  EXPECT_EQ(m.w.eng.time_scale(), 1);
  EXPECT_TRUE(m.w.active("/UI/Loading"));
  // This wait and the 0.2 below put one check on each side of the delay, at 4.9 and 5.1 seconds.
  // Without the early check a set-up that ran at once would pass too.
  m.w.wait(4.9);
  EXPECT_TRUE(m.w.active("/UI/Loading"));
  EXPECT_FALSE(m.w.active("/UI/MainMenuItems"));
  // The ads wait for the set-up as well: nothing has been asked of them while the loading screen
  // is up.
  EXPECT_TRUE(m.w.ads.calls().empty());
  m.w.wait(0.2);

  EXPECT_FALSE(m.w.active("/UI/Loading"));
  EXPECT_FALSE(m.w.active("/UI/AnimItems"));
  EXPECT_FALSE(m.w.active("/UI/skipbtn"));
  EXPECT_TRUE(m.w.active("/UI/MainMenuItems"));
  // Comparing the full list fixes the order, initialize before the banner, and rules out any
  // further ad call during set-up.
  EXPECT_EQ(m.w.ads.calls(), (std::vector<std::string>{"initialize", "banner_top"}));
  EXPECT_EQ(analytics_texts(m.w), (std::vector<std::string>{"Start MainMenu"}));
  EXPECT_EQ(m.w.analytics.initialized(), 1);

  // The fixture gives these Text objects no text of their own, so what is read here comes from the
  // set-up. CPText repeats the attack value: 10 here, and 25 in the next test, where the stored
  // attack is 25.
  const std::pair<const char*, const char*> labels[] = {
      {"CashText", "0"},
      {"CashTextShop", "0"},
      {"Diamondtext", "0"},
      {"DiamondTextShop", "0"},
      {"NameText", "abc"},
      {"PlayerLevelText", "LVL 1"},
      {"PlayerLevelTextStats", "1"},
      {"CPText", "CP 10"},
      {"ExperienceText", "0 / 1000"},
      {"ExperienceTextStats", "0 / 1000"},
      {"HuntedAnimalsText", "0"},
      {"AttackTextStats", "10"},
      {"DefenceTextStats", "5"},
      {"HealthTextStats", "100"},
      {"HealthAttributeText", "1"},
      {"HealthAmount", "500"},
      {"DefenceAttributeText", "1"},
      {"DefenceAmount", "500"},
      {"AttackattributeText", "1"},
      {"AttackAmount", "500"},
      {"chestTimer", "Ready"},
  };
  for (auto [field, text] : labels) EXPECT_EQ(m.label(field), text) << field;

  // The fixture's bar starts full, so an empty one shows that the set-up wrote 0 / 1000 to it.
  EXPECT_EQ(m.w.get<bar_image>("/UI/ExperienceBar").fill(), 0);
  for (int i = 0; i < menu_flag_count; ++i)
    EXPECT_EQ(m.w.active("/UI/Flag" + std::to_string(i)), i == 0) << i;
  EXPECT_TRUE(m.w.active("/UI/LowQ"));
  EXPECT_FALSE(m.w.active("/UI/MedQ"));
  EXPECT_FALSE(m.w.active("/UI/HighQ"));
  EXPECT_EQ(m.w.graphics.quality_level, 1);
  // A stored Sound of 0 means that sound is on. The fixture starts these two marks the other way
  // round, so both have to be switched.
  EXPECT_TRUE(m.w.active("/UI/SoundOn"));
  EXPECT_FALSE(m.w.active("/UI/SoundOff"));
  EXPECT_TRUE(m.w.get<audio_source>("/Music").is_playing());
  EXPECT_TRUE(m.w.active("/UI/MaleBtn/Mark"));
  EXPECT_FALSE(m.w.active("/UI/FemaleBtn/Mark"));
  // The gift is ready on a fresh profile.
  EXPECT_TRUE(m.w.get<button>("/UI/GifBtn").interactable);
  EXPECT_TRUE(m.w.get<button>("/UI/GifBtn/Second").interactable);
  EXPECT_TRUE(m.w.active("/UI/GifBtn/Ready"));
  // The three settings are stored at every set-up.
  EXPECT_EQ(m.w.store.find("Quality"), store_value{1});
  EXPECT_EQ(m.w.store.find("Sound"), store_value{0});
  EXPECT_EQ(m.w.store.find("Gender"), store_value{1});
}

// Each value stored here differs from what a fresh profile shows, so a label that fell back to its
// default would fail.
TEST(MenuSetUp, StoredProfileIsShown) {
  menu_world m([](profile& p) {
    p.set(keys::Cash, 1234);
    p.set(keys::Diamond, 56);
    p.set(keys::Name, "Sahel");
    p.set(keys::Flag, 2);
    p.set(keys::PlayerLevel, 7);
    p.set(keys::Attack, 25);
    p.set(keys::Defence, 15);
    p.set(keys::Experience, 500);
    p.set(keys::HuntedAnimals, 42);
    // Health is stored as a float and its label keeps the fraction, 112.5, while a whole value
    // such as the fresh 100 is shown without decimals.
    p.set(keys::HealthGameplay, 112.5F);
    p.set(keys::HealthAttribute, 3);
    // The price shown is the stored one, not one worked out from the level: two purchases from a
    // fresh profile would have brought it to 1000, yet the label has to say 160.
    p.set(keys::UpgradeDefenceCash, 160);
    p.set(keys::Sound, 1);
  });
  m.set_up();
  const std::pair<const char*, const char*> labels[] = {
      {"CashText", "1234"},         {"CashTextShop", "1234"},
      {"Diamondtext", "56"},        {"DiamondTextShop", "56"},
      {"NameText", "Sahel"},        {"PlayerLevelText", "LVL 7"},
      {"CPText", "CP 25"},          {"ExperienceText", "500 / 1000"},
      {"HuntedAnimalsText", "42"},  {"AttackTextStats", "25"},
      {"DefenceTextStats", "15"},   {"HealthTextStats", "112.5"},
      {"HealthAttributeText", "3"}, {"DefenceAmount", "160"},
  };
  for (auto [field, text] : labels) EXPECT_EQ(m.label(field), text) << field;
  EXPECT_FLOAT_EQ(m.w.get<bar_image>("/UI/ExperienceBar").fill(), 0.5F);
  for (int i = 0; i < menu_flag_count; ++i)
    EXPECT_EQ(m.w.active("/UI/Flag" + std::to_string(i)), i == 2) << i;
  EXPECT_FALSE(m.w.active("/UI/SoundOn"));
  EXPECT_TRUE(m.w.active("/UI/SoundOff"));
  EXPECT_FALSE(m.w.get<audio_source>("/Music").is_playing());
  EXPECT_EQ(m.w.store.find("Sound"), store_value{1});
}

TEST(MenuSetUp, StoredSettingsOutsideTheirRange) {
  struct row {
    int gender;
    bool male_mark;
    int gender_after;
  };
  // Only 1 counts as male. Any other value in the table marks the female button and is stored as
  // 2, so 0 and 3 are corrected in the profile and not just on screen.
  for (row r : {row{1, true, 1}, row{2, false, 2}, row{0, false, 2}, row{3, false, 2}}) {
    SCOPED_TRACE(r.gender);
    // A new world for each row, because the set-up runs only once in a visit and would ignore a
    // value changed afterwards.
    menu_world m([&](profile& p) { p.set(keys::Gender, r.gender); });
    m.set_up();
    EXPECT_EQ(m.w.active("/UI/MaleBtn/Mark"), r.male_mark);
    EXPECT_EQ(m.w.active("/UI/FemaleBtn/Mark"), !r.male_mark);
    EXPECT_EQ(m.p.get(keys::Gender), r.gender_after);
  }
  struct qrow {
    int quality;
    bool low, med, high;  // the fixture starts with low off, medium and high on
  };
  // Qualities 1 to 3 light their own mark and put out the other two. 0 and 4 match no mark, so the
  // three stay as the fixture left them: off, on, on.
  for (qrow r :
       {qrow{1, true, false, false}, qrow{2, false, true, false}, qrow{3, false, false, true},
        qrow{0, false, true, true}, qrow{4, false, true, true}}) {
    SCOPED_TRACE(r.quality);
    menu_world m([&](profile& p) { p.set(keys::Quality, r.quality); });
    m.set_up();
    EXPECT_EQ(m.w.active("/UI/LowQ"), r.low);
    EXPECT_EQ(m.w.active("/UI/MedQ"), r.med);
    EXPECT_EQ(m.w.active("/UI/HighQ"), r.high);
    // Unlike the gender, the quality is not corrected: a stored 4 reaches the graphics settings as
    // 4 and is written back as 4.
    EXPECT_EQ(m.w.graphics.quality_level, r.quality);
    EXPECT_EQ(m.w.store.find("Quality"), store_value{r.quality});
  }
}

TEST(MenuSettings, ButtonsChangeAndStoreTheSettings) {
  menu_world m;
  m.set_up();
  // One press has to reach three places: the graphics settings, the marks and the profile.
  m.call("SelectQuality", 3);
  EXPECT_EQ(m.w.graphics.quality_level, 3);
  EXPECT_TRUE(m.w.active("/UI/HighQ"));
  EXPECT_FALSE(m.w.active("/UI/LowQ"));
  EXPECT_EQ(m.p.get(keys::Quality), 3);

  // Any value but 0 turns the sound off; only 0 and 1 are stored.
  m.call("SelectSound", 7);
  EXPECT_EQ(m.p.get(keys::Sound), 1);
  EXPECT_FALSE(m.w.get<audio_source>("/Music").is_playing());
  EXPECT_TRUE(m.w.active("/UI/SoundOff"));
  // The way back matters too: the music has to start again within the same visit, without another
  // set-up.
  m.call("SelectSound", 0);
  EXPECT_EQ(m.p.get(keys::Sound), 0);
  EXPECT_TRUE(m.w.get<audio_source>("/Music").is_playing());
  EXPECT_TRUE(m.w.active("/UI/SoundOn"));

  m.call("GenderClick", 2);
  EXPECT_EQ(m.p.get(keys::Gender), 2);
  EXPECT_TRUE(m.w.active("/UI/FemaleBtn/Mark"));
  EXPECT_FALSE(m.w.active("/UI/MaleBtn/Mark"));

  m.call("ModeSelection", std::string("Savanna"));
  EXPECT_EQ(m.p.get(keys::Mode), "Savanna");
}

TEST(MenuSettings, VolumesStepByTenthsWithinTheirRangeAndShowAsBarsAndPercent) {
  menu_world m([](profile& p) {
    p.set(keys::MusicVolume, 85);  // set by hand, off the tenths
    p.set(keys::EffectsVolume, 10);
  });
  m.set_up();
  // Reads the label and the bar of one volume together, afresh at each call, so that a press which
  // updates only one of them is noticed.
  auto shown = [&](const char* bus) {
    const std::string name = bus;
    return std::pair{m.label(name + "VolumeText"),
                     m.w.get<bar_image>("/UI/" + name + "VolumeBar").fill()};
  };
  // Comparing pairs compares the fill exactly, with no tolerance. It holds because 85 / 100 in
  // float gives the very value of 0.85F.
  EXPECT_EQ(shown("Music"), std::pair(std::string("85%"), 0.85F));
  EXPECT_EQ(shown("Effects"), std::pair(std::string("10%"), 0.1F));

  struct press {
    const char* op;
    int music, effects;  // stored after the press
  };
  // The rows share one menu and each starts from the result of the one before, so their order
  // matters. Music goes from 85 to the next tenth, 90, not to 95, then to 100, where a further
  // press changes nothing. Effects stop at 0 in the same way.
  for (press r :
       {press{"MusicLouder", 90, 10}, press{"MusicLouder", 100, 10}, press{"MusicLouder", 100, 10},
        press{"MusicQuieter", 90, 10}, press{"EffectsQuieter", 90, 0},
        press{"EffectsQuieter", 90, 0}, press{"EffectsLouder", 90, 10}}) {
    SCOPED_TRACE(r.op);
    ASSERT_TRUE(m.call(r.op));
    EXPECT_EQ(m.p.get(keys::MusicVolume), r.music);
    EXPECT_EQ(m.p.get(keys::EffectsVolume), r.effects);
    EXPECT_EQ(shown("Music").first, std::to_string(r.music) + "%");
    EXPECT_FLOAT_EQ(shown("Effects").second, static_cast<float>(r.effects) / 100);
  }
  // Down from a hand-set value lands on the tenth below it.
  m.p.set(keys::MusicVolume, 85);
  m.call("MusicQuieter");
  EXPECT_EQ(m.p.get(keys::MusicVolume), 80);
  // Sound off leaves the volumes as they were, to come back with it.
  m.call("SelectSound", 1);
  EXPECT_EQ(shown("Music").first, "80%");
}

TEST(MenuUpgrades, PricesLevelsAndValues) {
  // The three label names say where to read after the clicks; level, price and value are the texts
  // expected there.
  struct row {
    const char* name;
    const char* op;
    int cash;
    int clicks;
    int cash_after;
    const char* level_label;
    const char* price_label;
    const char* value_label;
    std::string level, price, value;
  };
  // A price starts at 500 and rises by 250 with each purchase, so three cost 500 + 750 + 1000 =
  // 2250. With 2249 the first two go through and leave 999, one short of the third. Each purchase
  // adds 20 to health, or 5 to defence or attack.
  const row rows[] = {
      {"health with 500", "HealthAttributeBtnClicked", 500, 1, 0, "HealthAttributeText",
       "HealthAmount", "HealthTextStats", "2", "750", "120"},
      {"health with 499", "HealthAttributeBtnClicked", 499, 1, 499, "HealthAttributeText",
       "HealthAmount", "HealthTextStats", "1", "500", "100"},
      {"three defence", "DefenceAttributeBtnClicked", 2250, 3, 0, "DefenceAttributeText",
       "DefenceAmount", "DefenceTextStats", "4", "1250", "20"},
      {"defence runs out at the third", "DefenceAttributeBtnClicked", 2249, 3, 999,
       "DefenceAttributeText", "DefenceAmount", "DefenceTextStats", "3", "1000", "15"},
      {"attack", "AttackAttributeBtnClicked", 550, 1, 50, "AttackattributeText", "AttackAmount",
       "AttackTextStats", "2", "750", "15"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    menu_world m([&](profile& p) { p.set(keys::Cash, r.cash); });
    m.set_up();
    // The result of the call says nothing about the purchase: a press refused for lack of cash
    // also returns true, as the rows with 499 and 2249 need.
    for (int i = 0; i < r.clicks; ++i) ASSERT_TRUE(m.call(r.op));
    EXPECT_EQ(m.p.get(keys::Cash), r.cash_after);
    EXPECT_EQ(m.label("CashText"), std::to_string(r.cash_after));
    EXPECT_EQ(m.label(r.level_label), r.level);
    EXPECT_EQ(m.label(r.price_label), r.price);
    EXPECT_EQ(m.label(r.value_label), r.value);
  }
}

TEST(MenuUpgrades, StoredValuesAndTheLabelsLeftAlone) {
  menu_world m([](profile& p) { p.set(keys::Cash, 2000); });
  m.set_up();
  // Each attribute has its own price. The health purchase leaves the first attack upgrade at 500,
  // and only the second attack costs 750.
  m.call("HealthAttributeBtnClicked");
  m.call("AttackAttributeBtnClicked");
  m.call("AttackAttributeBtnClicked");
  EXPECT_EQ(m.p.get(keys::HealthAttribute), 2);
  EXPECT_EQ(m.p.get(keys::UpgradeHealthCash), 750);
  EXPECT_FLOAT_EQ(m.p.get(keys::HealthGameplay), 120);
  EXPECT_EQ(m.p.get(keys::AttackAttribute), 3);
  EXPECT_EQ(m.p.get(keys::UpgradeAttackCash), 1000);
  EXPECT_EQ(m.p.get(keys::Attack), 20);
  EXPECT_EQ(m.p.get(keys::Cash), 2000 - 500 - 500 - 750);
  // The attack upgrade shows on the combat-power label at once; a second set-up in the same
  // visit rewrites nothing.
  EXPECT_EQ(m.label("AttackTextStats"), "20");
  EXPECT_EQ(m.label("CPText"), "CP 20");
  EXPECT_EQ(m.label("CashText"), "250");
  m.p.set(keys::Attack, 55);
  // The 55 written straight to the profile is a marker: a set-up that ran again would read it and
  // show "CP 55".
  m.call("MainStart");
  EXPECT_EQ(m.label("CPText"), "CP 20");
}

// Each row says what its next tier does in play, and says it again after a purchase.
TEST(MenuUpgrades, EachRowShowsWhatItsNextTierGives) {
  // Far more cash than three first upgrades cost, so no press below is refused.
  menu_world m([](profile& p) { p.set(keys::Cash, 100000); });
  m.set_up();
  // The lines describe the state after one more purchase. Health 100 + 20 gives 120, and attack 10
  // + 5 is 1.5 times the fresh value.
  EXPECT_EQ(m.label("HealthNextText"), "Next: 120 health");
  EXPECT_EQ(m.label("DefenceNextText"), "Next: blows hurt 50%");
  EXPECT_EQ(m.label("AttackNextText"), "Next: bites x1.5, a fox in 2");
  m.call("HealthAttributeBtnClicked");
  m.call("DefenceAttributeBtnClicked");
  m.call("AttackAttributeBtnClicked");
  // Now the purchase just made is the starting point: 120 + 20 gives 140 health, and attack 15 + 5
  // is twice the fresh 10.
  EXPECT_EQ(m.label("HealthNextText"), "Next: 140 health");
  EXPECT_EQ(m.label("DefenceNextText"), "Next: blows hurt 33%");
  EXPECT_EQ(m.label("AttackNextText"), "Next: bites x2, a fox in 1");
}

TEST(MenuUpgrades, NotEnoughCashChangesNothingAndLogs) {
  menu_world m([](profile& p) { p.set(keys::Cash, 499); });
  m.set_up();
  // A copy, taken after the set-up because the set-up itself stores the settings. Taken earlier,
  // it could differ from the later state without any upgrade being at fault.
  const auto before = m.w.store.entries();
  for (const char* op :
       {"HealthAttributeBtnClicked", "DefenceAttributeBtnClicked", "AttackAttributeBtnClicked"})
    m.call(op);
  // Comparing every stored entry covers cash, prices, levels and values at once, along with any
  // key that should not have appeared.
  EXPECT_EQ(m.w.store.entries(), before);
  EXPECT_EQ(std::count(m.w.log.lines().begin(), m.w.log.lines().end(), "Not Enough Cash"), 3);
}

TEST(MenuGift, PaysARandomAmountAndRestartsTheTimer) {
  menu_world m([](profile& p) { p.set(keys::Cash, 10); });
  m.set_up();
  // This has to be a copy, so that drawing from it leaves the menu's generator alone. It is taken
  // after the set-up and right before the click, since any draw in between would put the two out
  // of step.
  random_source expect = m.w.random;  // the draw the gift will make
  ASSERT_TRUE(m.w.click("/UI/GiftDialog/Closed/Collect"));
  // What the game paid and showed, not what this test drew.
  const int paid = m.p.get(keys::Cash) - 10;
  EXPECT_GE(paid, 80);
  EXPECT_LE(paid, 99);
  // The upper bound is left out of the draw: range(80, 100) gives 80 to 99, which agrees with the
  // limits checked above.
  EXPECT_EQ(paid, expect.range(80, 100)) << "one draw from the shared generator";
  EXPECT_EQ(m.w.text("/UI/GiftDialog/Reward/Amount"), "+" + std::to_string(paid));
  EXPECT_FALSE(m.w.active("/UI/GiftDialog/Closed"));
  EXPECT_TRUE(m.w.active("/UI/GiftDialog/Reward"));
  const int amount = paid;
  EXPECT_EQ(m.label("CashText"), std::to_string(10 + amount));
  EXPECT_EQ(m.label("CashTextShop"), std::to_string(10 + amount));
  // The stamp can be compared exactly because no frame has run and the clock has not been moved
  // since the gift was paid.
  EXPECT_EQ(m.p.get(keys::LastChestOpen1), format_stamp(m.w.clock.now_ticks()));

  // The gift's wait follows the world's clock, which the test moves by hand. The frame after it
  // lets the menu notice: 24 hours less 60 seconds leaves 23:59:00.
  m.w.clock.advance_seconds(60);
  m.w.frames(1);
  EXPECT_FALSE(m.w.get<button>("/UI/GifBtn").interactable);
  EXPECT_FALSE(m.w.get<button>("/UI/GifBtn/Second").interactable);
  EXPECT_FALSE(m.w.active("/UI/GifBtn/Ready"));
  // A button that is not interactable refuses the click, which is what keeps the dialog's opener
  // shut during the wait.
  EXPECT_FALSE(m.w.click("/UI/GifBtn"));
  EXPECT_EQ(m.label("chestTimer"), "23:59:00");

  // Takes off the 60 seconds already spent from the full day and adds one, so the check falls a
  // second after the wait ends and not on its exact edge.
  m.w.clock.advance_seconds(86400 - 60 + 1);
  m.w.frames(1);
  EXPECT_EQ(m.label("chestTimer"), "Ready");
  EXPECT_TRUE(m.w.get<button>("/UI/GifBtn").interactable);
  EXPECT_TRUE(m.w.active("/UI/GifBtn/Ready"));
}

TEST(MenuGift, AmountsStayWithin80To99) {
  menu_world m;
  m.set_up();
  // Low starts above and high below any amount the gift can pay, so the first draw replaces both.
  int low = 1000, high = 0, before = 0;
  // The operation is called directly, not through the button, and pays at every call although the
  // clock stands still. Each amount is the difference between two balances.
  for (int i = 0; i < 400; ++i) {
    m.call("GiftBtnClicked");
    const int now = m.p.get(keys::Cash);
    low = std::min(low, now - before);
    high = std::max(high, now - before);
    before = now;
  }
  // Equality asks for both ends to turn up, not just for the limits to hold. With 20 evenly likely
  // amounts, 400 draws miss a given end about once in 800 million runs.
  EXPECT_EQ(low, 80);
  EXPECT_EQ(high, 99);
}

TEST(MenuGift, StampLaterThanTheClockIsReady) {
  // Serves only to read the time: the stamp must be in the profile before the menu's own world has
  // loaded. This relies on every test world starting its clock at the same moment.
  test_world probe;
  const uint64_t later = probe.clock.now_ticks() + 3600 * ticks_per_second;
  menu_world m([&](profile& p) { p.set(keys::LastChestOpen1, format_stamp(later)); });
  m.set_up();
  // Taken literally, a stamp one hour ahead would mean a wait of 25 hours. The menu treats it as
  // no wait at all.
  EXPECT_EQ(m.label("chestTimer"), "Ready");
}

TEST(MenuBalances, AddCashAndDiamondsRefreshBothLabels) {
  menu_world m([](profile& p) {
    p.set(keys::Cash, 5);
    p.set(keys::Diamond, 1);
  });
  m.set_up();
  // Both balances start above zero to show that the amount is added and does not replace them: 5 +
  // 45 is 50, and 1 + 9 is 10.
  m.call("AddCash", 45);
  m.call("AddDiamond", 9);
  EXPECT_EQ(m.p.get(keys::Cash), 50);
  EXPECT_EQ(m.p.get(keys::Diamond), 10);
  for (const char* f : {"CashText", "CashTextShop"}) EXPECT_EQ(m.label(f), "50");
  for (const char* f : {"Diamondtext", "DiamondTextShop"}) EXPECT_EQ(m.label(f), "10");
}

TEST(MenuLinksAndAds, StoreLinksAndInterstitial) {
  menu_world m;
  m.set_up();
  m.call("MoreAppsBtn");
  m.call("RateUsBtn");
  EXPECT_EQ(m.w.links.opened(),
            (std::vector<std::string>{"market://search?q=pub:Tovrasund",
                                      "market://details?id=" + m.w.eng.identity().package_id}));
  // Of the two calls only the one made while interstitials are available may leave an entry, hence
  // the count of 1.
  m.w.ads.interstitials = false;
  m.call("AdCall");
  m.w.ads.interstitials = true;
  m.call("AdCall");
  EXPECT_EQ(std::count(m.w.ads.calls().begin(), m.w.ads.calls().end(), "interstitial"), 1);
}

TEST(MenuPlay, PlayShowsLoadingAndLoadsTheNextScene) {
  // Built by hand, without menu_world, because this test needs a second scene registered beside
  // the menu.
  test_world w;
  scene_builder menu("MainMenu");
  add_main_menu(menu);
  scene_builder gameplay("Gameplay");
  gameplay.object("Marker");
  w.load(menu);
  // Added after the menu, so it takes build index 1, the scene that Play is expected to move on
  // to.
  w.add_scene(gameplay);
  w.frames(1);
  w.eng.call(w.get<MainMenuScript>("/Menu"), "PlayBtnClicked");
  EXPECT_TRUE(w.active("/UI/Loading"));
  // The change of scene happens with the next frame, not inside the call, so the active scene is
  // read only after it.
  w.frames(1);
  EXPECT_EQ(w.eng.active_scene().build_index(), 1);
  EXPECT_EQ(w.eng.active_scene().name(), "Gameplay");
}

TEST(MenuSkillPreview, EffectsOnThePlayer) {
  menu_world m;
  m.set_up();
  // Skill 2 lights two effects: Effect3, which belongs to the skill, and Effect7, which goes out
  // again by itself.
  m.call("SkillBtnClicked", 2);
  EXPECT_FALSE(m.w.active("/Player/Effect7"));  // a scheduled call: from the next frame
  m.w.frames(1);
  EXPECT_TRUE(m.w.active("/Player/Effect7"));
  EXPECT_TRUE(m.w.active("/Player/Effect3"));
  // The waits of 1.9 and 0.2 put one check on each side of the moment, about two seconds on, when
  // Effect7 goes out.
  m.w.wait(1.9);
  EXPECT_TRUE(m.w.active("/Player/Effect7"));
  m.w.wait(0.2);
  EXPECT_FALSE(m.w.active("/Player/Effect7"));
  EXPECT_TRUE(m.w.active("/Player/Effect3"));  // the skill's own effect stays
}

TEST(MenuOpening, TheOpeningHoldsTheSetUpWhichRunsOncePerVisit) {
  // The opening's clip beside the menu script, still running when the delay falls due.
  auto add_opening = [](menu_world& m) {
    auto& a = m.w.obj("/Menu").add_component<animator>();
    animation_clip clip;
    clip.name = clip.flag = "Opening";
    // Far longer than the 5.1 seconds waited below, and not looping, so the clip is surely still
    // running when the delay ends.
    clip.length = 30;
    clip.loop = false;
    a.clips.push_back(clip);
    a.set_bool("Opening", true);
  };
  menu_world m;
  // Added before the first frame, so the clip is already there when the menu starts to count its
  // delay.
  add_opening(m);
  m.w.frames(1);
  m.w.wait(5.1);
  EXPECT_FALSE(m.w.active("/UI/MainMenuItems")) << "the story is still being told";
  EXPECT_TRUE(analytics_texts(m.w).empty());
  // The opening's end sets the menu up; the skip button and a second end do nothing more.
  m.w.eng.call(m.w.get<AnimationEnd>("/Opening"), "AnimEnd");
  m.call("MainStart");
  m.w.eng.call(m.w.get<AnimationEnd>("/Opening"), "AnimEnd");
  EXPECT_TRUE(m.w.active("/UI/MainMenuItems"));
  EXPECT_FALSE(m.w.active("/UI/AnimItems"));
  // Three attempts at the set-up, one event and one banner: the first did the work and the other
  // two were ignored.
  EXPECT_EQ(analytics_texts(m.w), (std::vector<std::string>{"Start MainMenu"}));
  EXPECT_EQ(std::count(m.w.ads.calls().begin(), m.w.ads.calls().end(), "banner_top"), 1);
  // The opening's end is remembered in the profile, and the second half of this test starts from
  // that stored value.
  EXPECT_EQ(m.p.get(keys::MainMenuAnim), 1);

  // A later visit: the opening has been seen, the menu comes after the delay alone.
  menu_world again([](profile& p) { p.set(keys::MainMenuAnim, 1); });
  // The same clip runs here too, so it is the stored value, and not a missing animation, that lets
  // the set-up go ahead after the delay.
  add_opening(again);
  again.w.frames(1);
  EXPECT_FALSE(again.w.active("/UI/AnimItems"));
  again.w.wait(5.1);
  EXPECT_TRUE(again.w.active("/UI/MainMenuItems"));
  EXPECT_EQ(analytics_texts(again.w), (std::vector<std::string>{"Start MainMenu"}));
}

TEST(MenuStory, FourTextsAndTheirTiming) {
  menu_world m;
  m.set_up();
  m.call("DisplayText1");
  struct row {
    double at;  // seconds after the start
    bool shown;
    const char* text;
  };
  // Each text stays for about 7 seconds and is followed by a gap of about one: shown from 0, 8, 16
  // and 24, hidden from 7, 15 and 23. The hidden rows still expect the old text, since the label
  // keeps it until the next one. The last text is never hidden.
  const row rows[] = {
      {0.1, true, "Welcome to Fennoral."},
      {6.9, true, "Welcome to Fennoral."},
      {7.1, false, "Welcome to Fennoral."},
      {8.1, true, "You are leader of your Kestamar."},
      {15.1, false, "You are leader of your Kestamar."},
      {16.1, true, "Get use to Game Controls."},
      {23.1, false, "Get use to Game Controls."},
      {24.1, true, "Successfully Raise your family in the Jungle."},
      {40.0, true, "Successfully Raise your family in the Jungle."},
  };
  const double start = m.w.eng.unscaled_time();
  for (const row& r : rows) {
    SCOPED_TRACE(r.at);
    // Waits only for what is left until the row's time, measured from the common start, so small
    // overshoots of the frames do not add up over the table.
    m.w.wait(start + r.at - m.w.eng.unscaled_time());
    EXPECT_EQ(m.w.active("/UI/DisplayText"), r.shown);
    EXPECT_EQ(m.label("DisplayText"), r.text);
  }
  // The sequence has ended by itself although its last text is still on the screen.
  EXPECT_EQ(m.w.eng.running_sequences(m.menu()), 0U);
}

}  // namespace
}  // namespace prowl::testing
