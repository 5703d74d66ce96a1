// Counters stop at the int limits: the helper itself, and the game's counters that use it.
#include "profile/saturate.h"

#include <gtest/gtest.h>

#include <climits>

#include "gameplay/gameplay_test_util.h"
#include "menu/menu_fixture.h"

namespace prowl::testing {
namespace {

TEST(Saturate, StopsAtTheLimitsAndIsExactInBetween) {
  struct row {
    char op;
    int32_t a, b, expected;
  };
  // 0 - INT_MIN would be 2147483648, one past INT_MAX, and INT_MIN * -1 gives the same value, so
  // both stop at INT_MAX; INT_MAX + INT_MIN fits and must stay exactly -1.
  const row rows[] = {
      {'+', 2, 3, 5},
      {'+', INT_MAX, 1, INT_MAX},
      {'+', INT_MAX - 1, 1, INT_MAX},
      {'+', INT_MAX, INT_MAX, INT_MAX},
      {'+', INT_MIN, -1, INT_MIN},
      {'+', INT_MAX, INT_MIN, -1},
      {'-', 5, 7, -2},
      {'-', INT_MIN, 1, INT_MIN},
      {'-', 0, INT_MIN, INT_MAX},
      {'-', INT_MAX, -1, INT_MAX},
      {'*', 60, 1000, 60000},
      {'*', 60, INT_MAX, INT_MAX},
      {'*', -2, INT_MAX, INT_MIN},
      {'*', INT_MIN, -1, INT_MAX},
  };
  for (const row& r : rows) {
    // Any op other than '+' or '-' is taken as a multiplication.
    const int32_t got = r.op == '+'   ? saturating_add(r.a, r.b)
                        : r.op == '-' ? saturating_sub(r.a, r.b)
                                      : saturating_mul(r.a, r.b);
    EXPECT_EQ(got, r.expected) << r.a << ' ' << r.op << ' ' << r.b;
  }
}

TEST(Saturate, MenuBalancesUpgradesAndGiftStayAtTheLimit) {
  // The values are handed over ahead of set_up, so the menu starts with its balances already at
  // the limit or one below it.
  menu_world m([](profile& p) {
    p.set(keys::Cash, INT_MAX);
    p.set(keys::Diamond, INT_MAX - 1);
    p.set(keys::HealthAttribute, INT_MAX);
    p.set(keys::UpgradeHealthCash, 0);
    p.set(keys::Defence, INT_MAX);
    p.set(keys::UpgradeDefenceCash, INT_MAX);
  });
  m.set_up();
  m.call("GiftBtnClicked");
  EXPECT_EQ(m.p.get(keys::Cash), INT_MAX);
  EXPECT_EQ(m.label("CashText"), std::to_string(INT_MAX));
  m.call("AddCash", op_arg{1000});
  EXPECT_EQ(m.p.get(keys::Cash), INT_MAX);
  m.call("AddDiamond", op_arg{1000});
  EXPECT_EQ(m.p.get(keys::Diamond), INT_MAX);
  EXPECT_EQ(m.label("Diamondtext"), std::to_string(INT_MAX));

  ASSERT_TRUE(m.call("HealthAttributeBtnClicked"));
  EXPECT_EQ(m.p.get(keys::HealthAttribute), INT_MAX);
  EXPECT_EQ(m.label("HealthAttributeText"), std::to_string(INT_MAX));
  ASSERT_TRUE(m.call("DefenceAttributeBtnClicked"));
  EXPECT_EQ(m.p.get(keys::Defence), INT_MAX);
  EXPECT_EQ(m.p.get(keys::UpgradeDefenceCash), INT_MAX);
  // Only a wrapped, negative balance is ruled out here; the exact cash left after the purchases is
  // not pinned.
  EXPECT_GE(m.p.get(keys::Cash), 0);
}

TEST(Saturate, GameplayBalancesLevelAndKillsStayAtTheLimit) {
  test_world w;
  profile pr(w.store);
  // Ten below the limit, so adding 50 would pass it by 40; the sum has to be cut, not refused, to
  // end at INT_MAX.
  pr.set(keys::Cash, INT_MAX - 10);
  pr.set(keys::Diamond, INT_MAX);
  pr.set(keys::PlayerLevel, INT_MAX);
  pr.set(keys::Experience, 5000.0F);
  auto& c = start_level(w, 8);
  c.AddCash(50);
  EXPECT_EQ(pr.get(keys::Cash), INT_MAX);
  c.AddDiamond(2);
  EXPECT_EQ(pr.get(keys::Diamond), INT_MAX);
  EXPECT_EQ(w.text(gameplay_paths::diamond_text), std::to_string(INT_MAX));
  c.AddExperience(50);
  EXPECT_EQ(pr.get(keys::PlayerLevel), INT_MAX);
  // The first call brings the count to the limit, so the second has one kill too many to add.
  c.UpdateKillCount(INT_MAX);
  c.UpdateKillCount(1);
  EXPECT_EQ(c.currentKillCount, INT_MAX);
}

}  // namespace
}  // namespace prowl::testing
