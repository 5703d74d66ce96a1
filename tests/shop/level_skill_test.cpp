// Level selection, and the skill panel that the animal screen and the skill shop share.
#include <gtest/gtest.h>

#include "shop/level_selection.h"
#include "shop/skill_selection.h"
#include "shop_fixture.h"

namespace prowl::testing {
namespace {

// A level screen with 20 locks, 20 buttons, a hint line and one goal per level, run for one frame
// so that the tests find it already set up.
struct level_world {
  test_world w;
  explicit level_world(int total_levels = 0) {
    // A total of 0 stores no key at all, which gives a fresh profile. The value has to be in the
    // store before the scene loads, because the screen works out its locks as it opens.
    if (total_levels) profile(w.store).set(keys::totalLevels, total_levels);
    scene_builder b("MainMenu");
    auto& screen = b.object("LevelScreen");
    nlohmann::json locks = add_set(screen, "/LevelScreen", "Lock", 20);
    nlohmann::json buttons = add_set(screen, "/LevelScreen", "Level", 20);
    screen.child("Hint").add("Text");
    nlohmann::json goals = nlohmann::json::array();
    // Each goal carries its level number while the array counts from 0, so a hint that is one
    // place off shows the wrong number at once.
    for (int n = 1; n <= 20; ++n) goals.push_back("Goal " + std::to_string(n) + ".");
    screen.add(
        "LevelSelectionScript",
        {{"locks", locks}, {"buttons", buttons}, {"Hint", "/LevelScreen/Hint"}, {"Goals", goals}});
    w.load(b);
    add_gameplay_stub(w);
    w.frames(1);
  }
  // This relies on the script being the first component on LevelScreen. Adding another one ahead
  // of it in the constructor would send the calls to the wrong component.
  component& script() { return *w.obj("/LevelScreen").components().front(); }
  // Counts the hidden locks wherever they are, so the number alone does not show that the open
  // levels are the first ones; locks_are_a_prefix checks that.
  int open_levels() {
    int open = 0;
    for (int n = 1; n <= 20; ++n)
      if (!w.active("/LevelScreen/Lock" + std::to_string(n))) ++open;
    return open;
  }
  bool locks_are_a_prefix() {
    // With k levels open, exactly the locks above k have to show. If levels 1 and 3 were open, k
    // would be 2, and the lock on level 2 would make this return false.
    const int open = open_levels();
    for (int n = 1; n <= 20; ++n)
      if (w.active("/LevelScreen/Lock" + std::to_string(n)) != (n > open)) return false;
    return true;
  }
};

TEST(ShopLevelSelection, TheLineUnderTheGridSaysTheNextGoalAndHowTheNextLevelOpens) {
  // The rows cover both ends: a profile with no total reads like one at level 1, and a total of
  // 21, past the 20 levels, reads like 20.
  const std::pair<int, const char*> rows[] = {
      {0, "Level 1: Goal 1.\nFinish level 1 to open level 2."},  // a fresh profile
      {6, "Level 6: Goal 6.\nFinish level 6 to open level 7."},
      {20, "Every level is open."},
      {21, "Every level is open."},
  };
  for (auto [total, want] : rows) {
    SCOPED_TRACE(total);
    level_world l(total);
    EXPECT_EQ(l.w.text("/LevelScreen/Hint"), want);
  }
}

// Each level's own goal, shown for the level pointed at (its button, or its lock while it is
// shut), with how it opens or what was won there; the line stays when the pointer leaves.
TEST(ShopLevelSelection, TheLineDescribesTheLevelPointedAt) {
  level_world l(6);
  // The stars are stored after the screen has opened, so the line has to read them when a level is
  // pointed at, not keep what it found on opening.
  profile(l.w.store).set(keys::LevelStars(3), 2);
  profile(l.w.store).set(keys::LevelStars(5), 1);
  // The rows share one world and their order matters. The last one points at the screen itself,
  // which is neither a button nor a lock, and expects the text left by Lock12 just before it.
  const std::tuple<const char*, const char*> rows[] = {
      {"/LevelScreen/Level3", "Level 3: Goal 3.\nWon with 2 stars of 3."},
      {"/LevelScreen/Level5", "Level 5: Goal 5.\nWon with 1 star of 3."},
      {"/LevelScreen/Level4", "Level 4: Goal 4.\nWon."},  // won before stars were kept
      {"/LevelScreen/Level6", "Level 6: Goal 6.\nFinish level 6 to open level 7."},
      {"/LevelScreen/Lock7", "Level 7 (locked): Goal 7.\nFinish level 6 to open it."},
      {"/LevelScreen/Lock12",
       "Level 12 (locked): Goal 12.\nFinish level 11 to open it; level 6 is next."},
      {"/LevelScreen", "Level 12 (locked): Goal 12.\nFinish level 11 to open it; level 6 is next."},
  };
  for (auto [at, want] : rows) {
    SCOPED_TRACE(at);
    l.w.eng.set_pointed(&l.w.obj(at));
    // The line follows the pointer once a frame has run, so the text is read after this.
    l.w.frames(1);
    EXPECT_EQ(l.w.text("/LevelScreen/Hint"), want);
  }
  // With nothing pointed at, closing and opening the screen has to bring back the line about the
  // next level instead of the last level described. No frame runs in between, so the opening
  // itself has to do it.
  l.w.eng.set_pointed(nullptr);
  l.w.obj("/LevelScreen").set_active(false);
  l.w.obj("/LevelScreen").set_active(true);
  EXPECT_EQ(l.w.text("/LevelScreen/Hint"), "Level 6: Goal 6.\nFinish level 6 to open level 7.");
}

TEST(ShopLevelSelection, LevelsUpToTotalLevelsAreOpen) {
  // Both ends are clamped: a total of 0 still opens level 1, and 21 opens no more than the 20
  // levels there are.
  const std::pair<int, int> rows[] = {{0, 1}, {1, 1}, {7, 7}, {20, 20}, {21, 20}};
  for (auto [total, open] : rows) {
    SCOPED_TRACE(total);
    level_world l(total);
    EXPECT_EQ(l.open_levels(), open);
    EXPECT_TRUE(l.locks_are_a_prefix());
  }
}

TEST(ShopLevelSelection, EveryOpeningRecomputesTheLocks) {
  level_world l(5);
  // Time is stopped here so that the last check can show that opening the screen sets it running
  // again.
  l.w.eng.set_time_scale(0);
  profile(l.w.store).set(keys::totalLevels, 3);
  l.w.obj("/LevelScreen").set_active(false);
  // The total drops from 5 to 3 and the first five locks are hidden by hand. Opening the screen
  // therefore has to bring back locks 4 and 5; code that only ever hid locks would leave five
  // levels open.
  for (int n = 1; n <= 5; ++n) l.w.obj("/LevelScreen/Lock" + std::to_string(n)).set_active(false);
  l.w.obj("/LevelScreen").set_active(true);
  EXPECT_EQ(l.open_levels(), 3);
  EXPECT_TRUE(l.locks_are_a_prefix());
  EXPECT_EQ(l.w.eng.time_scale(), 1);
}

// Open levels show their best stars under the button, empty ones until completed; a profile
// from before stars reads as none, and a count set beyond three by hand shows three.
TEST(ShopLevelSelection, OpenLevelsShowTheirBestStars) {
  test_world w;
  profile p(w.store);
  p.set(keys::totalLevels, 4);
  p.set(keys::LevelStars(1), 3);
  p.set(keys::LevelStars(2), 1);
  p.set(keys::LevelStars(3), 7);
  // This test builds its own scene because level_world has no star rows. Each level gets a row of
  // three images, and the script receives the paths of the rows, not of the single stars.
  scene_builder b("MainMenu");
  auto& screen = b.object("LevelScreen");
  nlohmann::json locks = add_set(screen, "/LevelScreen", "Lock", 20);
  nlohmann::json rows = nlohmann::json::array();
  for (int n = 1; n <= 20; ++n) {
    auto& row = screen.child("Stars" + std::to_string(n));
    for (int k = 1; k <= 3; ++k) row.child("Star" + std::to_string(k)).add("Image");
    rows.push_back("/LevelScreen/Stars" + std::to_string(n));
  }
  screen.add("LevelSelectionScript", {{"locks", locks}, {"stars", rows}});
  w.load(b);
  w.frames(1);
  auto filled = [&](int n) {
    int f = 0;
    for (int k = 1; k <= 3; ++k) {
      const image_sprite s =
          w.get<bar_image>("/LevelScreen/Stars" + std::to_string(n) + "/Star" + std::to_string(k))
              .sprite;
      // An image has to be either a full or an empty star. Without this check any other sprite
      // would silently count as empty.
      EXPECT_TRUE(s == image_sprite::star || s == image_sprite::star_empty) << sprite_name(s);
      if (s == image_sprite::star) ++f;
    }
    return f;
  };
  // The stored 7 for level 3 is cut to 3, and level 4, with nothing stored, shows its row with no
  // star filled.
  const int expected[] = {3, 1, 3, 0};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_TRUE(w.active("/LevelScreen/Stars" + std::to_string(n))) << n;
    EXPECT_EQ(filled(n), expected[n - 1]) << n;
  }
  EXPECT_FALSE(w.active("/LevelScreen/Stars5")) << "a locked level shows no stars";
}

TEST(ShopLevelSelection, LevelButtonStoresAndLoadLevelStartsAtOnce) {
  // With a total of 9, level 9 is the last one open.
  level_world l(9);
  ASSERT_TRUE(l.w.eng.call(l.script(), "LevelButtonClicked", 9));
  EXPECT_EQ(profile(l.w.store).get(keys::CurrentLevel), 9);
  ASSERT_TRUE(l.w.eng.call(l.script(), "LoadLevel"));
  // Unlike Select on the animal screen, starting a level shows no ad and has no four-second wait:
  // one frame later scene 1 is active.
  EXPECT_EQ(l.w.ads.calls().size(), 0U);
  l.w.frames(1);
  EXPECT_EQ(l.w.eng.active_scene().build_index(), 1);
  EXPECT_EQ(profile(l.w.store).get(keys::CurrentLevel), 9);
}

TEST(ShopLevelSelection, LoadLevelAloneKeepsTheStoredLevel) {
  level_world l;
  // A fresh profile has only level 1 open, yet the stored 4 has to survive. LoadLevel starts
  // whatever level is stored and does not choose one itself.
  profile(l.w.store).set(keys::CurrentLevel, 4);
  ASSERT_TRUE(l.w.eng.call(l.script(), "LoadLevel"));
  l.w.frames(1);
  EXPECT_EQ(l.w.eng.active_scene().build_index(), 1);
  EXPECT_EQ(profile(l.w.store).get(keys::CurrentLevel), 4);
}

// The medallion of the level the player is on wears the ring (each lock lies on its level's
// button): set when the screen opens, moved by a level button.
TEST(ShopLevelSelection, TheLevelThePlayerIsOnIsMarkedOnItsButton) {
  test_world w;
  profile(w.store).set(keys::totalLevels, 6);
  profile(w.store).set(keys::CurrentLevel, 4);
  scene_builder b("MainMenu");
  auto& screen = b.object("LevelScreen");
  nlohmann::json locks = nlohmann::json::array();
  for (int n = 1; n <= 20; ++n) {
    const std::string level = "Level" + std::to_string(n);
    // Each lock is a child of its button, and the script is given only the locks. The button to
    // mark therefore has to be found from its lock, so this nesting has to stay.
    screen.child(level).add("Button").child("Lock");
    locks.push_back("/LevelScreen/" + level + "/Lock");
  }
  screen.add("LevelSelectionScript", {{"locks", locks}});
  w.load(b);
  w.frames(1);
  // One character per level for the first six, so comparing the whole string also shows that no
  // second button among them is marked.
  auto marked = [&] {
    std::string s;
    for (int n = 1; n <= 6; ++n)
      s += w.get<button>("/LevelScreen/Level" + std::to_string(n)).current ? '1' : '0';
    return s;
  };
  EXPECT_EQ(marked(), "000100");
  ASSERT_TRUE(w.eng.call(*w.obj("/LevelScreen").components().front(), "LevelButtonClicked", 2));
  // No frame runs after the press, so the ring has to move within the call, and level 4 has to
  // lose it.
  EXPECT_EQ(marked(), "010000");
}

// The skill panel on either screen: the animal screen's or the skill shop's.
struct skill_world {
  test_world w;
  std::string type;
  // The labels that show the diamond balance on the screen under test. Tests loop over them, so
  // the same checks fit both screens.
  std::vector<std::string> diamond_labels;

  skill_world(std::string screen, const std::function<void(profile&)>& before)
      : type(std::move(screen)) {
    profile p(w.store);
    // The caller's changes go into the store before the scene is built, so the panel finds them
    // when it sets itself up.
    before(p);
    if (type == "CarSelectionScript") {
      // Each name serves both as the object's name and as the script's field, so the spelling
      // matters: the skill shop's single label has a small t.
      diamond_labels = {"DiamondText", "DiamondTextShop"};
    } else {
      diamond_labels = {"Diamondtext"};
    }
    scene_builder b("MainMenu");
    auto& ui = b.object("UI");
    nlohmann::json f = nlohmann::json::object();
    for (auto& l : diamond_labels) {
      // The "-" shows later whether a label was rewritten or left alone.
      ui.child(l).add("Text", {{"text", "-"}});
      f[l] = "/UI/" + l;
    }
    // The result replaces f, so the label fields have to be in it before this call.
    f = add_skill_panel(ui, f);
    b.object("Screen").add(type, f);
    w.load(b);
    w.frames(1);
  }
  bool call(std::string_view op, const op_arg& arg = {}) {
    return w.eng.call(*w.obj("/Screen").components().front(), op, arg);
  }
  // A 1 is a marker still showing, which means that the skill is not owned.
  std::string locks() {
    std::string s;
    for (int n = 1; n <= 5; ++n) s += w.active("/UI/SkillLock" + std::to_string(n)) ? '1' : '0';
    return s;
  }
};

const char* const skill_screens[] = {"CarSelectionScript", "SkillSelection"};

TEST(ShopSkillPanel, SetUpTakesStoredPricesAndHidesOwnedMarkers) {
  for (const char* screen : skill_screens) {
    SCOPED_TRACE(screen);
    skill_world s(screen, [](profile& p) {
      // SkillLocked counts skills from 1, while the panel's operations count from 0. Owning skills
      // 3 and 4 gives "11001", and the price of 99 stored below is read back with skillunlock 1.
      p.set(keys::SkillLocked(3), 1);
      p.set(keys::SkillLocked(4), 1);
      p.set(keys::SkillPrice(1, 0), 99);
    });
    EXPECT_EQ(s.locks(), "11001");
    ASSERT_TRUE(s.call("skillunlock", 1));
    EXPECT_EQ(s.w.text("/UI/SkillPrice"), "99") << "the stored price replaces the scene's";
    ASSERT_TRUE(s.call("skillunlock", 0));
    EXPECT_EQ(s.w.text("/UI/SkillPrice"), "5") << "the first skill has its price too";
    ASSERT_TRUE(s.call("skillunlock", 4));
    EXPECT_EQ(s.w.text("/UI/SkillPrice"), "40");
    // The label still holds the 40 of the last skill, so a call outside the range that cleared or
    // rewrote it would be noticed.
    ASSERT_TRUE(s.call("skillunlock", -1));
    ASSERT_TRUE(s.call("skillunlock", 5));
    EXPECT_EQ(s.w.text("/UI/SkillPrice"), "40") << "outside 0 to 4 nothing changes";
  }
}

TEST(ShopSkillPanel, BuyButtonShowsOnlyForSkillsOnSale) {
  struct row {
    int val;
    bool shown;
    std::string price;
  };
  // Skill 3 (index 2) is owned: its line says so, and its button's price call leaves it.
  const row rows[] = {{0, true, "5"}, {1, true, "10"}, {2, false, "Owned"}, {4, true, "40"}};
  for (const char* screen : skill_screens) {
    for (const row& r : rows) {
      SCOPED_TRACE(std::string(screen) + " skill index " + std::to_string(r.val));
      skill_world s(screen, [](profile& p) { p.set(keys::SkillLocked(3), 1); });
      // The button starts in the opposite state to the one expected, so checkskillstatus has to
      // act in every row, both to show it and to hide it.
      s.w.obj("/UI/BuySkill").set_active(!r.shown);
      ASSERT_TRUE(s.call("checkskillstatus", r.val));
      EXPECT_EQ(s.w.active("/UI/BuySkill"), r.shown);
      ASSERT_TRUE(s.call("skillunlock", r.val));  // the second binding of every skill button
      EXPECT_EQ(s.w.text("/UI/SkillPrice"), r.price);
    }
  }
}

TEST(ShopSkillPanel, BuyingChargesDiamondsOnceAndShowsTheBalance) {
  struct row {
    const char* name;
    // The index chosen counts from 0, so the checks on the stored skill and its marker add 1:
    // index 4 is skill 5.
    int chosen, diamonds;
    bool bought;
    int diamonds_after, copies;
  };
  // Skill 1 (index 0) costs 5, skill 2 (index 1) 10, skill 5 (index 4) 40.
  const row rows[] = {
      {"exact price", 4, 40, true, 0, 0},
      {"more than the price", 1, 25, true, 15, 0},
      {"short of diamonds", 4, 39, false, 39, 1},
      {"skill 1 is sold like the others", 0, 100, true, 95, 0},
      {"skill 1 short of diamonds", 0, 4, false, 4, 1},
  };
  for (const char* screen : skill_screens) {
    for (const row& r : rows) {
      SCOPED_TRACE(std::string(screen) + " " + r.name);
      skill_world s(screen, [&](profile& p) { p.set(keys::Diamond, r.diamonds); });
      ASSERT_TRUE(s.call("checkskillstatus", r.chosen));
      ASSERT_TRUE(s.call("buyskillbtnclicked"));
      profile p(s.w.store);
      EXPECT_EQ(p.get(keys::SkillLocked(r.chosen + 1)), r.bought ? 1 : 0);
      EXPECT_EQ(p.get(keys::Diamond), r.diamonds_after);
      // Counted before the second press below, so the single message expected in a short row comes
      // from the first press alone.
      EXPECT_EQ(not_enough_copies(s.w, "/UI"), r.copies);
      EXPECT_EQ(s.w.active("/UI/SkillLock" + std::to_string(r.chosen + 1)), !r.bought);
      if (r.bought) {
        EXPECT_FALSE(s.w.active("/UI/BuySkill"));
      }
      for (auto& l : s.diamond_labels)
        EXPECT_EQ(s.w.text("/UI/" + l), r.bought ? std::to_string(r.diamonds_after) : "-") << l;
      // A second press finds the skill owned and charges nothing more.
      ASSERT_TRUE(s.call("buyskillbtnclicked"));
      EXPECT_EQ(p.get(keys::Diamond), r.diamonds_after);
    }
  }
}

// The skill shop's line under a bought skill says "Owned", quietly and with no gem: for the
// skills owned when the shop opens and for the one just bought.
TEST(ShopSkillPanel, TheLineUnderAnOwnedSkillSaysSo) {
  test_world w;
  profile(w.store).set(keys::SkillLocked(3), 1);
  profile(w.store).set(keys::Diamond, 100);
  scene_builder b("MainMenu");
  auto& ui = b.object("UI");
  ui.child("Diamondtext").add("Text");
  nlohmann::json prices = nlohmann::json::array();
  for (int n = 1; n <= 5; ++n) {
    // Every line starts with a gem icon, so its absence under an owned skill shows that the shop
    // took it away.
    ui.child("Price" + std::to_string(n)).add("Text", {{"icon", "gem"}});
    prices.push_back("/UI/Price" + std::to_string(n));
  }
  nlohmann::json f = add_skill_panel(ui, {{"Diamondtext", "/UI/Diamondtext"}});
  f["skillpricelabels"] = prices;
  b.object("Screen").add("SkillSelection", f);
  w.load(b);
  w.frames(1);
  // Joins the text, the icon and the muted state into one string, so a single comparison covers
  // all three: "5 gem" is a price on sale, "Owned muted" a bought skill without its gem.
  auto line = [&](int n) {
    const auto& l = w.get<text_label>("/UI/Price" + std::to_string(n));
    return l.text + (l.icon.empty() ? "" : " " + l.icon) + (l.muted ? " muted" : "");
  };
  EXPECT_EQ(line(1), "5 gem");
  EXPECT_EQ(line(3), "Owned muted");
  component& shop = *w.obj("/Screen").components().front();
  // The skill has to be chosen first, because the buy call takes no argument and acts on the last
  // choice.
  ASSERT_TRUE(w.eng.call(shop, "checkskillstatus", 0));
  ASSERT_TRUE(w.eng.call(shop, "buyskillbtnclicked"));
  EXPECT_EQ(line(1), "Owned muted");
  // The neighbouring line keeps its price and gem, so a purchase has to change only the line of
  // the skill bought.
  EXPECT_EQ(line(2), "10 gem");
}

}  // namespace
}  // namespace prowl::testing
