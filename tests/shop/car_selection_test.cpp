// The animal selection screen: skins bought with cash, environments and skills with diamonds,
// the rewarded video, and Select starting the game.
#include "shop/car_selection.h"

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "shop_fixture.h"

namespace prowl::testing {
namespace {

// Which of the five NAME1..NAME5 objects are active, as a string of 0 and 1.
std::string flags(car_world& c, const std::string& name, int count = 5) {
  // Objects are numbered from 1, so the k-th character stands for NAMEk: "00100" means that only
  // the third is active. Sets of three, such as EnvLock, pass count 3 to get a three-character
  // string.
  std::string s;
  for (int i = 1; i <= count; ++i) s += c.active(name + std::to_string(i)) ? '1' : '0';
  return s;
}

// The skin display: lock, buy button, coin and price label.
struct skin_display {
  // One flag stands for three objects, because the lock, the buy button and the coin have to
  // appear and vanish together.
  bool locked;
  // Empty for an owned skin: the label has to be cleared, not left with the price of the skin
  // shown before.
  std::string price;
};
void expect_display(car_world& c, skin_display d) {
  EXPECT_EQ(c.active("Locked"), d.locked);
  EXPECT_EQ(c.active("BuyButton"), d.locked);
  EXPECT_EQ(c.active("CoinImage"), d.locked);
  EXPECT_EQ(c.text("VehiclePriceText"), d.price);
}

// The callback stores nothing, so this pins the defaults that a profile without keys has to give:
// skin 1 owned and worn, environment 1 open and chosen, and all five skills still locked.
TEST(ShopCarSelection, FreshProfileShowsSkinOneAndEnvironmentOne) {
  car_world c([](profile&) {});
  expect_display(c, {false, ""});
  EXPECT_EQ(flags(c, "High"), "10000");
  EXPECT_EQ(flags(c, "Wolf"), "10000");
  // A 1 is a lock still showing, so "011" leaves only the first environment open.
  EXPECT_EQ(flags(c, "EnvLock", 3), "011");
  EXPECT_EQ(flags(c, "SkillLock"), "11111");
  EXPECT_TRUE(c.w.active("/UI/EnvBtn1/High"));
  EXPECT_FALSE(c.w.active("/UI/EnvBtn2/High"));
  EXPECT_TRUE(c.w.get<animator>("/UI/EnvBtn1").enabled());
  EXPECT_FALSE(c.w.get<animator>("/UI/EnvBtn3").enabled());
  EXPECT_FLOAT_EQ(c.w.obj("/UI/EnvBtn2").local_scale().x, 0.8F);
  EXPECT_EQ(c.get(keys::SelectedBus), 1);
  EXPECT_EQ(c.w.eng.time_scale(), 1);
}

// TotalEnv says how many environments are open and ENV which one is chosen. With both at 2, the
// locks read "001" and the highlight sits on button 2. Owning skills 2 and 5 turns the fresh
// "11111" into "10110".
TEST(ShopCarSelection, StoredProfileSetsTheScreenUp) {
  car_world c([](profile& p) {
    p.set(keys::SelectedBus, 3);
    p.set(keys::BusStatus(3), 1);
    p.set(keys::TotalEnv, 2);
    p.set(keys::ENV, 2);
    p.set(keys::SkillLocked(2), 1);
    p.set(keys::SkillLocked(5), 1);
  });
  expect_display(c, {false, ""});
  EXPECT_EQ(flags(c, "High"), "00100");
  EXPECT_EQ(flags(c, "Wolf"), "00100");
  EXPECT_EQ(flags(c, "EnvLock", 3), "001");
  EXPECT_EQ(flags(c, "SkillLock"), "10110");
  EXPECT_TRUE(c.w.active("/UI/EnvBtn2/High"));
  EXPECT_FALSE(c.w.active("/UI/EnvBtn1/High"));
  EXPECT_TRUE(c.w.get<animator>("/UI/EnvBtn2").enabled());
}

TEST(ShopCarSelection, BrowsingShowsOneSkinAndNeverWearsIt) {
  struct row {
    const char* name;
    std::vector<std::pair<const char*, int>> ops;  // operation and argument (0: none)
    std::string model;  // the skin on show: its model, highlight and tick line up
    skin_display display;
  };
  // Skin 3 is owned; the profile starts on skin 1. Whatever is shown, skin 1 stays worn.
  const row rows[] = {
      {"left on skin 1 wraps to 5 (locked)", {{"LeftButtonClicked", 0}}, "00001", {true, "400"}},
      {"right on 5 wraps to 1",
       {{"LeftButtonClicked", 0}, {"RightButtonClicked", 0}},
       "10000",
       {false, ""}},
      {"right twice reaches owned skin 3",
       {{"RightButtonClicked", 0}, {"RightButtonClicked", 0}},
       "00100",
       {false, ""}},
      {"a locked skin shows its price",
       {{"RightButtonClicked", 0}, {"RightButtonClicked", 0}, {"RightButtonClicked", 0}},
       "00010",
       {true, "300"}},
      {"a texture button shows its model too",
       {{"PlayerTextureBtnClicked", 2}},
       "01000",
       {true, "100"}},
      {"a texture button on an owned skin", {{"PlayerTextureBtnClicked", 3}}, "00100", {false, ""}},
      {"the arrows go on from a texture button",
       {{"PlayerTextureBtnClicked", 4}, {"RightButtonClicked", 0}},
       "00001",
       {true, "400"}},
      {"back shows the worn skin again",
       {{"RightButtonClicked", 0}, {"RightButtonClicked", 0}, {"BackBtnClicked", 0}},
       "10000",
       {false, ""}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row gets its own world, so the steps of one row cannot move the skin on which the next
    // one starts.
    car_world c([](profile& p) { p.set(keys::BusStatus(3), 1); });
    // An argument of 0 means that the operation is called with none, so these rows cannot pass a
    // real 0. The assertion ends the whole test at the first call that fails and names the
    // operation.
    for (auto [op, arg] : r.ops) ASSERT_TRUE(arg ? c.call(op, arg) : c.call(op)) << op;
    EXPECT_EQ(flags(c, "Wolf"), r.model);
    EXPECT_EQ(flags(c, "High"), r.model);
    expect_display(c, r.display);
    // Select is offered just for owned skins, so its button has to be the opposite of the lock.
    EXPECT_EQ(c.active("SelectButton"), !r.display.locked);
    EXPECT_EQ(c.get(keys::SelectedBus), 1);
    EXPECT_EQ(flags(c, "Worn"), "10000");
  }
}

// The counterpart of browsing: the texture button only changes what is on show, and Select is the
// step that writes SelectedBus and moves the Worn mark.
TEST(ShopCarSelection, SelectWearsTheSkinOnShow) {
  car_world c([](profile& p) { p.set(keys::BusStatus(3), 1); });
  ASSERT_TRUE(c.call("PlayerTextureBtnClicked", 3));
  ASSERT_TRUE(c.call("SelectButtonClicked"));
  EXPECT_EQ(c.get(keys::SelectedBus), 3);
  EXPECT_EQ(flags(c, "Worn"), "00100");
}

TEST(ShopCarSelection, BuyingASkinChecksTheCashEveryWay) {
  struct row {
    const char* name;
    const char* op;
    int cash;
    bool bought;
    int cash_after;
    std::string cash_label, shop_label;  // "-" when the label is left as it was
  };
  // Skin 2 costs 100.
  const row rows[] = {
      {"buy with exactly the price", "BuyButtonClicked", 100, true, 0, "0", "0"},
      {"buy with more", "BuyButtonClicked", 250, true, 150, "150", "150"},
      {"buy short of cash", "BuyButtonClicked", 99, false, 99, "-", "-"},
      // The animal screen's own label shows the balance after Yes as well.
      {"yes in the dialog with enough", "YesButtonClickedBuyDialog", 130, true, 30, "30", "30"},
      {"yes in the dialog short of cash", "YesButtonClickedBuyDialog", 40, false, 40, "-", "-"},
      {"select on a locked skin buys it", "SelectButtonClicked", 100, true, 0, "0", "0"},
      {"select on a locked skin short of cash", "SelectButtonClicked", 10, false, 10, "-", "-"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    car_world c([&](profile& p) { p.set(keys::Cash, r.cash); });
    // The placeholder tells an untouched label from one rewritten with the same balance: after a
    // refused buy with 99 cash the label has to read "-", not "99".
    c.w.get<text_label>("/UI/cashText").set_text("-");
    c.w.get<text_label>("/UI/CashTextShop").set_text("-");
    c.w.obj("/UI/BuyDialog").set_active(true);  // the scene opens it; harmless for the others
    // One step right from skin 1 puts the locked skin 2 on show. The buy operations take no
    // argument and act on the skin shown, so this has to come before them.
    ASSERT_TRUE(c.call("RightButtonClicked"));
    ASSERT_TRUE(c.call(r.op));
    EXPECT_EQ(c.get(keys::BusStatus(2)), r.bought ? 1 : 0);
    EXPECT_EQ(c.get(keys::Cash), r.cash_after);
    // Buying also wears the skin: SelectedBus goes to 2 with the purchase, while a refused buy
    // leaves it at 1.
    EXPECT_EQ(c.get(keys::SelectedBus), r.bought ? 2 : 1);
    EXPECT_EQ(c.active("NotEnoughCashDialog"), !r.bought);
    EXPECT_EQ(c.text("cashText"), r.cash_label);
    EXPECT_EQ(c.text("CashTextShop"), r.shop_label);
    if (r.bought) expect_display(c, {false, ""});
    // A buy never starts the game.
    EXPECT_FALSE(c.active("Loading"));
    // Yes has to close the dialog in both of its rows, with enough cash and without. The other
    // operations are not checked for this, as the dialog is open for them only because of the
    // set-up above.
    if (std::string(r.op) == "YesButtonClickedBuyDialog") {
      EXPECT_FALSE(c.active("BuyDialog"));
    }
  }
}

TEST(ShopCarSelection, DialogButtonsCloseTheirDialogs) {
  car_world c;
  c.w.obj("/UI/BuyDialog").set_active(true);
  c.w.obj("/UI/NotEnoughCashDialog").set_active(true);
  ASSERT_TRUE(c.call("PlayerTextureBtnClicked", 4));
  ASSERT_TRUE(c.call("NoButtonClickedBuyDialog"));
  EXPECT_FALSE(c.active("BuyDialog"));
  // Answering No leaves skin 4 as it was: still locked, still on show at 300, and with no status
  // stored.
  expect_display(c, {true, "300"});
  EXPECT_EQ(c.get(keys::BusStatus(4)), 0);
  ASSERT_TRUE(c.call("OkButtonNotEnoughCash"));
  EXPECT_FALSE(c.active("NotEnoughCashDialog"));
}

TEST(ShopCarSelection, AnOwnedSkinIsNeverChargedAgain) {
  car_world c([](profile& p) {
    p.set(keys::Cash, 500);
    p.set(keys::BusStatus(2), 1);
  });
  // The two skins are owned in different ways, skin 1 by default and skin 2 through its stored
  // status, so both have to be tried. The 500 cash would cover skin 2's price of 100, so a
  // repeated charge would show in the balance.
  for (int bus : {1, 2}) {
    ASSERT_TRUE(c.call("PlayerTextureBtnClicked", bus));
    ASSERT_TRUE(c.call("BuyButtonClicked"));
    ASSERT_TRUE(c.call("YesButtonClickedBuyDialog"));
  }
  EXPECT_EQ(c.get(keys::Cash), 500);
  // The store is searched directly because get also reports 0 for a skin that was never bought,
  // which would hide a key written with 0.
  EXPECT_FALSE(c.w.store.find("Bus1Status").has_value()) << "skin 1 has no key";
}

TEST(ShopCarSelection, SelectOnAnOwnedSkinStartsTheGameAfterFourSeconds) {
  // The wait has to be the same whether or not an ad is there to be shown, so the whole sequence
  // runs both ways.
  for (bool interstitial : {true, false}) {
    SCOPED_TRACE(interstitial ? "with an interstitial" : "without");
    car_world c([](profile& p) {
      p.set(keys::BusStatus(4), 1);
      p.set(keys::Cash, 1000);
    });
    c.w.ads.interstitials = interstitial;
    ASSERT_TRUE(c.call("PlayerTextureBtnClicked", 4));
    c.set(keys::SelectedBus, 1);  // Select stores the skin on show again
    ASSERT_TRUE(c.call("SelectButtonClicked"));
    EXPECT_EQ(c.get(keys::SelectedBus), 4);
    EXPECT_TRUE(c.active("Loading"));
    // The balance would cover skin 4's price of 300, so an unchanged 1000 shows that Select does
    // not charge for an owned skin.
    EXPECT_EQ(c.get(keys::Cash), 1000);
    // The calls are counted, not just searched, so an interstitial shown twice fails as well.
    const auto shown = std::count(c.w.ads.calls().begin(), c.w.ads.calls().end(), "interstitial");
    EXPECT_EQ(shown, interstitial ? 1 : 0);
    // The two waits bracket the delay: at 3.9 seconds the menu, scene 0, is still active, and at
    // 4.1 seconds scene 1 has taken over.
    c.w.wait(3.9);
    EXPECT_EQ(c.w.eng.active_scene().build_index(), 0);
    c.w.wait(0.2);
    EXPECT_EQ(c.w.eng.active_scene().build_index(), 1);
  }
}

TEST(ShopCarSelection, SelectAfterBuyingALockedSkinStartsOnTheSecondPress) {
  car_world c([](profile& p) { p.set(keys::Cash, 200); });
  ASSERT_TRUE(c.call("PlayerTextureBtnClicked", 3));
  ASSERT_TRUE(c.call("SelectButtonClicked"));
  EXPECT_EQ(c.get(keys::BusStatus(3)), 1);
  EXPECT_FALSE(c.active("Loading"));
  // Five seconds outlast the four-second start delay, so a start set off by the first press
  // without the Loading screen would have changed the scene by now.
  c.w.wait(5);
  EXPECT_EQ(c.w.eng.active_scene().build_index(), 0);
  // The same button now finds skin 3 owned, so this press takes the start path instead of the
  // buying one.
  ASSERT_TRUE(c.call("SelectButtonClicked"));
  EXPECT_TRUE(c.active("Loading"));
  c.w.wait(4.1);
  EXPECT_EQ(c.w.eng.active_scene().build_index(), 1);
}

TEST(ShopCarSelection, ChoosingAnEnvironmentMovesTheHighlight) {
  car_world c;
  ASSERT_TRUE(c.call("EnvSelectionClicked", 3));
  EXPECT_EQ(c.get(keys::ENV), 3);
  // All three buttons are checked, so the test also fails if the earlier choice keeps its
  // highlight or its running animator.
  for (int k = 1; k <= 3; ++k) {
    const std::string btn = "/UI/EnvBtn" + std::to_string(k);
    EXPECT_EQ(c.w.active(btn + "/High"), k == 3) << k;
    EXPECT_EQ(c.w.get<animator>(btn).enabled(), k == 3) << k;
    // The expected scale is the same for every button, the chosen one included; the highlight and
    // the animator are what set the choice apart.
    EXPECT_FLOAT_EQ(c.w.obj(btn).local_scale().y, 0.8F) << k;
  }
  // An environment the screen does not have is not stored.
  ASSERT_TRUE(c.call("EnvSelectionClicked", 4));
  EXPECT_EQ(c.get(keys::ENV), 3);
}

TEST(ShopCarSelection, BuyingAnEnvironmentUnlocksTheNextAtItsOwnPrice) {
  struct row {
    const char* name;
    // The button pressed does not decide what is sold; total_env does. With a total of 1, button 3
    // sells environment 2 for 50, so 100 diamonds leave 50. With a total of 2, button 2 asks 70
    // for environment 3, so 69 diamonds are not enough.
    int total_env, diamonds, button;
    int total_after, diamonds_after;
    std::string locks;
    int copies;  // not-enough messages shown
  };
  // Environment 2 costs 50, environment 3 costs 70.
  const row rows[] = {
      {"third button unlocks env 2 at env 2's price", 1, 100, 3, 2, 50, "001", 0},
      {"exact price leaves nothing", 2, 70, 3, 3, 0, "000", 0},
      {"short of diamonds", 1, 49, 2, 1, 49, "011", 1},
      {"env 2 button short for env 3", 2, 69, 2, 2, 69, "001", 1},
      {"everything unlocked sells nothing", 3, 500, 3, 3, 500, "000", 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    car_world c([&](profile& p) {
      p.set(keys::TotalEnv, r.total_env);
      p.set(keys::Diamond, r.diamonds);
    });
    c.w.get<text_label>("/UI/DiamondText").set_text("-");
    ASSERT_TRUE(c.call("BuyEnvBtnClicked", r.button));
    EXPECT_EQ(c.get(keys::TotalEnv), r.total_after);
    EXPECT_EQ(c.get(keys::Diamond), r.diamonds_after);
    EXPECT_EQ(flags(c, "EnvLock", 3), r.locks);
    EXPECT_EQ(not_enough_copies(c.w, "/UI"), r.copies);
    // A purchase is recognised by the growth of TotalEnv. The row with everything unlocked
    // therefore counts as none, and its label has to keep the "-" although 500 diamonds are at
    // hand.
    const bool bought = r.total_after != r.total_env;
    EXPECT_EQ(c.text("DiamondText"), bought ? std::to_string(r.diamonds_after) : "-");
    if (bought) {
      EXPECT_EQ(c.text("DiamondTextShop"), std::to_string(r.diamonds_after));
    }
    EXPECT_EQ(c.get(keys::ENV), 1) << "buying does not choose";
  }
}

TEST(ShopCarSelection, NotEnoughMessageIsACopyWhereTheTemplateSits) {
  car_world c;
  ASSERT_TRUE(c.call("BuyEnvBtnClicked", 2));
  // The second press has to add a message of its own, not reuse the first, which is why two copies
  // are expected.
  ASSERT_TRUE(c.call("BuyEnvBtnClicked", 2));
  EXPECT_EQ(not_enough_copies(c.w, "/UI"), 2);
  EXPECT_FALSE(c.w.obj("/UI/NotEnough").active_self()) << "the template stays hidden";
  for (auto* o : c.w.obj("/UI").children()) {
    // Copies carry the template's name, so the name alone does not tell them apart. The template
    // is inactive and is skipped for that reason.
    if (o->name() != "NotEnough" || !o->active_self()) continue;
    auto* rt = o->get_component<rect_transform>();
    // This has to be an assertion, because the next lines dereference the pointer.
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->world_position().x, c.w.get<rect_transform>("/UI/NotEnough").world_position().x);
    EXPECT_EQ(rt->world_position().y, c.w.get<rect_transform>("/UI/NotEnough").world_position().y);
  }
}

TEST(ShopCarSelection, RewardedVideoPaysFiveHundredOnlyWhenCompleted) {
  using outcome = house_ads::rewarded_outcome;
  struct row {
    const char* name;
    outcome video;
    int cash_after;
    std::vector<std::string> log;
    bool buttons_shown;
  };
  const row rows[] = {
      {"completed", outcome::complete, 520, {"Video first", "Video"}, true},
      {"skipped", outcome::skip, 20, {"Video first"}, true},
      {"none available", outcome::none, 20, {}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    car_world c([](profile& p) { p.set(keys::Cash, 20); });
    c.w.ads.rewarded = r.video;
    // Both buttons are hidden by hand first, so finding them active after one frame shows that the
    // screen itself brings them back when a video is available. With none available they have to
    // stay hidden.
    c.w.obj("/UI/VideoButton").set_active(false);
    c.w.obj("/UI/VideoBtnShop").set_active(false);
    c.w.frames(1);
    EXPECT_EQ(c.active("VideoButton"), r.buttons_shown);
    EXPECT_EQ(c.active("VideoBtnShop"), r.buttons_shown);
    ASSERT_TRUE(c.call("VideoButtonClicked"));
    // The reward is checked two frames after the press, so the test does not demand that it is
    // paid within the call itself.
    c.w.frames(2);
    EXPECT_EQ(c.get(keys::Cash), r.cash_after);
    // The log separates the stages: a skipped video leaves just the first line, a completed one
    // adds the second, and with no video nothing is logged.
    EXPECT_EQ(c.w.log.lines(), r.log);
    if (r.cash_after == 520) {
      EXPECT_EQ(c.text("cashText"), "520");
      EXPECT_EQ(c.text("CashTextShop"), "520");
    }
  }
}

// The video pays five times a local day; the buttons count down the plays left and take no press
// once none are; the next day brings five again.
TEST(ShopCarSelection, RewardedVideoPaysFiveTimesADay) {
  car_world c([](profile& p) { p.set(keys::Cash, 0); });
  c.w.ads.rewarded = house_ads::rewarded_outcome::complete;
  // The countdown is read from a text label and the refusal of presses from a button component, so
  // the test puts both on the object before the first frame that updates them.
  c.w.obj("/UI/VideoButton").add_component<text_label>();
  auto& press_target = c.w.obj("/UI/VideoButton").add_component<button>();
  auto press = [&] {
    c.w.frames(1);
    // The result is not checked, since the same helper also makes the sixth press, when the button
    // takes none.
    c.call("VideoButtonClicked");
    c.w.frames(2);
  };
  for (int i = 0; i < 5; ++i) press();
  // Five plays at 500 each.
  EXPECT_EQ(c.get(keys::Cash), 2500);
  EXPECT_EQ(c.w.text("/UI/VideoButton"), "+500 tomorrow");
  EXPECT_FALSE(press_target.interactable);
  press();
  EXPECT_EQ(c.get(keys::Cash), 2500) << "the sixth play of the day pays nothing";
  // A video already showing when the last play is counted pays nothing either.
  c.call("CompleteMethod", true);
  EXPECT_EQ(c.get(keys::Cash), 2500);

  // The frame after the jump lets the screen notice the new day, so the label and the button are
  // checked before any press.
  c.w.clock.advance_seconds(24 * 3600);
  c.w.frames(1);
  EXPECT_EQ(c.w.text("/UI/VideoButton"), "+500 (5 left)");
  EXPECT_TRUE(press_target.interactable);
  press();
  EXPECT_EQ(c.get(keys::Cash), 3000);
  // The first play of the new day adds 500 to the 2500 and takes the count from five to four.
  EXPECT_EQ(c.w.text("/UI/VideoButton"), "+500 (4 left)");
}

}  // namespace
}  // namespace prowl::testing
