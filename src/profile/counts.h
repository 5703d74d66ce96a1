#pragma once
// How many of each thing the game has, written once, below both the profile's keys and the
// game: the key ranges, the level table, the content check and the commands read these.
namespace prowl::counts {

inline constexpr int levels = 20;
inline constexpr int skins = 5;
inline constexpr int environments = 3;
inline constexpr int skills = 5;
inline constexpr int quest_tasks = 5;

}  // namespace prowl::counts
