// The interstitial frequency cap: at most one in any 3 minutes of play, counted from the session's
// start for the first, and never at two chances in a row; 0 lets every chance show one; the banner
// and rewarded videos are not capped.
#include <gtest/gtest.h>

#include "services/house_ads.h"

namespace prowl {
namespace {

TEST(InterstitialCap, OneInThreeMinutesAndNeverTwoChancesInARow) {
  struct chance {
    double at;  // seconds of play
    bool shows;
  };
  const chance chances[] = {
      {0, false},    // the first waits a whole gap from the session's start
      {10, false},   // too soon
      {200, true},   // 200 s into the session
      {400, false},  // long enough, but the chance before showed one
      {410, true},   //
      {411, false},  // too soon and in a row
      {1000, true},
  };
  interstitial_cap cap;
  double now = 0;
  for (const chance& c : chances) {
    cap.advance(c.at - now);
    now = c.at;
    EXPECT_EQ(cap.allow(), c.shows) << "at " << c.at << " s";
  }
  interstitial_cap every;
  every.min_gap_seconds = 0;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(every.allow());
}

TEST(InterstitialCap, HouseAdsCapTheInterstitialOnlyAndAnOffSettingSpendsNoChance) {
  house_ads ads;
  ads.advance(180);  // past the session's first gap
  ads.interstitials = false;
  EXPECT_FALSE(ads.interstitial_available());
  ads.interstitials = true;
  EXPECT_TRUE(ads.interstitial_available()) << "the chance while off was not counted";
  ads.advance(1);
  EXPECT_FALSE(ads.interstitial_available());
  EXPECT_TRUE(ads.rewarded_available());
  ads.cap.min_gap_seconds = 0;
  EXPECT_TRUE(ads.interstitial_available());
}

}  // namespace
}  // namespace prowl
