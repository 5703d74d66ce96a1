#pragma once
// How many of each thing the game has, below both the profile's keys and the game: the key
// ranges, the level table, the content check and the commands read these. They are written once,
// in content/catalogue.json, which the content generators read too.
#include "profile/catalogue.h"

namespace prowl::counts {

inline constexpr int levels = catalogue::levels;
inline constexpr int skins = catalogue::skins;
inline constexpr int environments = catalogue::environments;
inline constexpr int skills = catalogue::skills;
inline constexpr int quest_tasks = catalogue::quest_tasks;

}  // namespace prowl::counts
