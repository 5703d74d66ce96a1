#pragma once
// The one time-stamp rule behind the gift timer and the quest day timer.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace prowl {

// A stored stamp as ticks. Anything but plain decimal digits that fit in 64 bits (empty, a sign,
// spaces, a fraction, an overflow) reads as 0, so a stamp spoilt from outside leaves the timer
// ready rather than stuck.
uint64_t parse_stamp(std::string_view text);

// Plain decimal digits: no sign, separators or leading zeros.
std::string format_stamp(uint64_t ticks);

// Seconds left on a timer of `minutes` started at `stamp`: the elapsed ticks wrap as unsigned
// 64-bit numbers and are cut to whole milliseconds, the rest is single-precision float math. A
// stamp later than `now` wraps to a huge elapsed time, so such a timer is ready at once.
float remaining_seconds(uint64_t now, uint64_t stamp, float minutes);

// Ready once the remaining time is below zero: exactly `minutes` after the stamp is not yet ready.
bool timer_ready(uint64_t now, uint64_t stamp, float minutes);

// What a timer label shows for the seconds left: "H:MM:SS", whole seconds rounded up and split
// only then, so no field reads 60 and a timer with time left never reads as run out.
std::string format_countdown(float seconds_left);

// The stamp stored under `key` (its default "0" gives 0).
uint64_t load_stamp(const profile& p, const string_key& key);

// Stores the clock's current reading under `key` and returns it.
uint64_t store_stamp(profile& p, const string_key& key, const local_clock& clock);

}  // namespace prowl
