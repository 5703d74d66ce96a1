#pragma once
// The menu's rewarded video pays a few times a day, counted by the local clock's date.
#include <cstdint>
#include <string>

#include "profile/profile.h"

namespace prowl {

inline constexpr int daily_video_plays = 5;

// The local day of a clock reading: whole days since 0001-01-01.
int32_t local_day(uint64_t ticks);

// Plays left today: all of them on a day with none stored yet.
int video_plays_left(const profile& p, uint64_t now_ticks);

// Counts one play watched to the end today.
void count_video_play(profile& p, uint64_t now_ticks);

// The video button's label for the plays left.
std::string video_button_text(int left);

}  // namespace prowl
