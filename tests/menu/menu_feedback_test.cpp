// What the menu tells the player: the environment row, upgrades they cannot afford, a gift that
// waits, links that cannot open, and the "+50" beside a balance that rises.
#include <gtest/gtest.h>

#include "menu/menu_fixture.h"
#include "profile/timestamp.h"
#include "profile/upgrades.h"
#include "shop/balance_labels.h"

namespace prowl::testing {
namespace {

// Three environment buttons with their marks and locks, the upgrade buttons with their next
// lines, the cash note, the link note and the gift's wait line, all under /Extra.
nlohmann::json feedback_fields() {
  nlohmann::json f = {{"ModeNames", {"Desert", "Savanna", "Jungle"}},
                      {"ModeButtons", nlohmann::json::array()},
                      {"ModeMarks", nlohmann::json::array()},
                      {"ModeLocks", nlohmann::json::array()},
                      {"NoteSeconds", 2}};
  for (int k = 1; k <= 3; ++k) {
    const std::string b = "/Extra/Mode" + std::to_string(k);
    f["ModeButtons"].push_back(b);
    f["ModeMarks"].push_back(b + "/Chosen");
    f["ModeLocks"].push_back(b + "/Lock");
  }
  for (const char* a : {"Health", "Defence", "Attack"}) {
    f[std::string(a) + "UpgradeBtn"] = std::string("/Extra/") + a + "Upgrade";
    f[std::string(a) + "NextText"] = std::string("/Extra/") + a + "Next";
  }
  f["NotEnoughCashText"] = "/Extra/CashNote";
  f["LinkNote"] = "/Extra/LinkNote";
  f["GiftWaitText"] = "/Extra/Wait";
  f["GiftMenuMark"] = "/Extra/GiftDot";
  return f;
}

void add_feedback_objects(scene_builder& b) {
  auto& x = b.object("Extra");
  for (int k = 1; k <= 3; ++k) {
    auto& m = x.child("Mode" + std::to_string(k)).add("Button");
    m.child("Chosen").active(false);
    m.child("Lock");
  }
  for (const char* a : {"Health", "Defence", "Attack"}) {
    x.child(std::string(a) + "Upgrade").add("Button");
    x.child(std::string(a) + "Next").add("Text");
  }
  for (const char* n : {"CashNote", "Wait"}) x.child(n).active(false).add("Text");
  x.child("LinkNote").add("Text", {{"text", "Both open your browser"}});
  x.child("GiftDot").active(false);
}

struct feedback_menu : menu_world {
  explicit feedback_menu(const std::function<void(profile&)>& fill = {})
      : menu_world(fill, feedback_fields(), add_feedback_objects) {
    set_up();
  }
  std::string flags(const std::string& child) {
    std::string s;
    for (int k = 1; k <= 3; ++k)
      s += w.active("/Extra/Mode" + std::to_string(k) + "/" + child) ? '1' : '0';
    return s;
  }
  std::string open_buttons() {
    std::string s;
    for (int k = 1; k <= 3; ++k)
      s += w.get<button>("/Extra/Mode" + std::to_string(k)).interactable ? '1' : '0';
    return s;
  }
};

TEST(MenuEnvironments, OneNamePerEnvironmentChosenAndMarked) {
  struct row {
    const char* name;
    int total_env, env, choose;
    int env_after;
    std::string mode_after;  // "" when "Mode" is never written
    std::string marks, locks, open;
  };
  const row rows[] = {
      {"fresh: the first marked, the others shut", 1, 1, 0, 1, "", "100", "011", "100"},
      {"a locked one cannot be chosen", 1, 1, 2, 1, "", "100", "011", "100"},
      {"an open one plays and keeps its old mode text", 2, 1, 2, 2, "Savanna", "010", "001", "110"},
      {"the third", 3, 1, 3, 3, "Jungle", "001", "000", "111"},
      {"the stored choice is marked", 3, 2, 0, 2, "", "010", "000", "111"},
      {"beyond the row nothing happens", 3, 1, 4, 1, "", "100", "000", "111"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    feedback_menu m([&](profile& p) {
      p.set(keys::TotalEnv, r.total_env);
      p.set(keys::ENV, r.env);
    });
    if (r.choose) {
      ASSERT_TRUE(m.call("ChooseEnvironment", r.choose));
    }
    EXPECT_EQ(m.p.get(keys::ENV), r.env_after);
    EXPECT_EQ(m.w.store.find("Mode").has_value(), !r.mode_after.empty());
    if (!r.mode_after.empty()) {
      EXPECT_EQ(m.p.get(keys::Mode), r.mode_after);
    }
    EXPECT_EQ(m.flags("Chosen"), r.marks);
    EXPECT_EQ(m.flags("Lock"), r.locks);
    EXPECT_EQ(m.open_buttons(), r.open);
  }
}

TEST(MenuEnvironments, AChoiceMadeOnAnotherScreenMovesTheMark) {
  feedback_menu m([](profile& p) { p.set(keys::TotalEnv, 3); });
  m.p.set(keys::ENV, 3);  // the animal screen chose it
  m.w.frames(1);
  EXPECT_EQ(m.flags("Chosen"), "001");
  m.p.set(keys::TotalEnv, 1);
  m.w.frames(1);
  EXPECT_EQ(m.open_buttons(), "100");
}

TEST(MenuUpgrades, ShortCashIsDimmedAndAPressSaysHowMuchIsMissing) {
  feedback_menu m([](profile& p) { p.set(keys::Cash, 530); });
  auto dimmed = [&](const char* a) {
    return m.w.get<button>(std::string("/Extra/") + a + "Upgrade").dimmed;
  };
  EXPECT_FALSE(dimmed("Health"));
  EXPECT_EQ(m.w.text("/Extra/HealthNext"), upgrades::next_health_text(100));

  ASSERT_TRUE(m.call("HealthAttributeBtnClicked"));  // 530 - 500 leaves 30
  EXPECT_EQ(m.w.text("/Extra/HealthNext"), upgrades::next_health_text(120));
  for (const char* a : {"Health", "Defence", "Attack"}) EXPECT_TRUE(dimmed(a)) << a;
  EXPECT_FALSE(m.w.active("/Extra/CashNote"));

  // Still pressable: the press buys nothing and says what is missing (price 750 against 30).
  ASSERT_TRUE(m.call("HealthAttributeBtnClicked"));
  EXPECT_EQ(m.p.get(keys::Cash), 30);
  EXPECT_TRUE(m.w.active("/Extra/CashNote"));
  EXPECT_EQ(m.w.text("/Extra/CashNote"), "Not enough cash: 720 more needed");
  m.w.wait(2.1);
  EXPECT_FALSE(m.w.active("/Extra/CashNote"));

  // Cash paid elsewhere lights them again on the next frame.
  m.p.set(keys::Cash, 500);
  m.w.frames(1);
  EXPECT_FALSE(dimmed("Defence"));
}

TEST(MenuGift, AWaitingGiftSaysWhenItComes) {
  feedback_menu m;
  EXPECT_TRUE(m.w.active("/Extra/GiftDot"));
  EXPECT_FALSE(m.w.active("/Extra/Wait"));
  m.call("GiftBtnClicked");
  m.w.clock.advance_seconds(60);
  m.w.frames(1);
  EXPECT_FALSE(m.w.active("/Extra/GiftDot"));
  EXPECT_TRUE(m.w.active("/Extra/Wait"));
  EXPECT_EQ(m.w.text("/Extra/Wait"), "Next gift in 23:59:00");
  m.w.clock.advance_seconds(86400);
  m.w.frames(1);
  EXPECT_TRUE(m.w.active("/Extra/GiftDot"));
  EXPECT_FALSE(m.w.active("/Extra/Wait"));
}

TEST(MenuLinksAndAds, ALinkThatCannotOpenSaysSo) {
  // The test world's opener opens nothing, as on a machine without a browser.
  for (const char* op : {"MoreAppsBtn", "RateUsBtn"}) {
    SCOPED_TRACE(op);
    feedback_menu m;
    ASSERT_TRUE(m.call(op));
    EXPECT_EQ(m.w.text("/Extra/LinkNote"), "No browser could be opened here");
  }
}

// A scene with the balance follower and one gain mark per balance.
struct gain_world {
  test_world w;
  gain_world() {
    scene_builder b("MainMenu");
    auto& ui = b.object("UI");
    ui.child("Cash").add("Text");
    ui.child("CashGain").active(false).add("Text");
    ui.child("Diamonds").add("Text");
    ui.child("DiamondGain").active(false).add("Text");
    b.object("Balances")
        .add("BalanceLabels", {{"Cash", {"/UI/Cash"}},
                               {"Diamonds", {"/UI/Diamonds"}},
                               {"CashGain", {"/UI/CashGain"}},
                               {"DiamondGain", {"/UI/DiamondGain"}},
                               {"GainSeconds", 1.5}});
    w.load(b);
  }
};

TEST(MenuBalances, ARiseShowsItsGainBesideTheBalanceForAMoment) {
  gain_world g;
  profile p(g.w.store);
  p.set(keys::Cash, 100);  // what the profile held already is no gain
  g.w.frames(1);
  EXPECT_FALSE(g.w.active("/UI/CashGain"));
  p.set(keys::Cash, 150);
  g.w.frames(1);
  EXPECT_TRUE(g.w.active("/UI/CashGain"));
  EXPECT_EQ(g.w.text("/UI/CashGain"), "+50");
  EXPECT_FALSE(g.w.active("/UI/DiamondGain"));
  // A second reward while the first shows adds to it, and keeps it up as long again.
  g.w.wait(1);
  p.set(keys::Cash, 152);
  g.w.frames(1);
  EXPECT_EQ(g.w.text("/UI/CashGain"), "+52");
  g.w.wait(1);
  EXPECT_TRUE(g.w.active("/UI/CashGain"));
  // Paused play still lets it go: the mark keeps real time.
  g.w.eng.set_time_scale(0);
  g.w.wait(0.6);
  EXPECT_FALSE(g.w.active("/UI/CashGain"));
  // Spending shows nothing.
  p.set(keys::Cash, 10);
  g.w.frames(1);
  EXPECT_FALSE(g.w.active("/UI/CashGain"));
  p.set(keys::Diamond, 2);
  g.w.frames(1);
  EXPECT_EQ(g.w.text("/UI/DiamondGain"), "+2");
}

}  // namespace
}  // namespace prowl::testing
