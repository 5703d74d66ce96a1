/*
 * Limits the rewarded videos per local day with two stored numbers, the day and its count; a count
 * stored under another day is ignored.
 */
#include "profile/video_plays.h"

#include <algorithm>
#include <limits>

#include "platform/clock.h"
#include "profile/saturate.h"

namespace prowl {

namespace {
constexpr uint64_t ticks_per_day = 24ULL * 60 * 60 * ticks_per_second;
}  // namespace

int32_t local_day(uint64_t ticks) {
  // Cut to the int limit before the cast, which could not hold more.
  return static_cast<int32_t>(
      std::min<uint64_t>(ticks / ticks_per_day, std::numeric_limits<int32_t>::max()));
}

int video_plays_left(const profile& p, uint64_t now_ticks) {
  if (p.get(keys::RewardedVideoDay) != local_day(now_ticks)) return daily_video_plays;
  // A stored 7 gives 5 - 7 = -2, shown as 0.
  return std::clamp(daily_video_plays - p.get(keys::RewardedVideoPlays), 0, daily_video_plays);
}

void count_video_play(profile& p, uint64_t now_ticks) {
  const int32_t today = local_day(now_ticks);
  // A new day starts from 0, as does a negative count.
  const int played =
      p.get(keys::RewardedVideoDay) == today ? std::max(p.get(keys::RewardedVideoPlays), 0) : 0;
  p.set(keys::RewardedVideoDay, today);
  p.set(keys::RewardedVideoPlays, saturating_add(played, 1));
}

std::string video_button_text(int left) {
  return left > 0 ? "+500 (" + std::to_string(left) + " left)" : "+500 tomorrow";
}

}  // namespace prowl
