#pragma once
// The stars a completed level earns: one for finishing it, one for the health kept and one for
// the time, each against the level's par.
#include <vector>

#include "engine/scene_object.h"

namespace prowl {

struct level_par {
  float time_s = 0;          // a finish in at most this many seconds of play earns the time star
  float health_percent = 0;  // ending with at least this share of full health earns that star
};

// 1 to 3 stars for a finish in `seconds` with `health_percent` of full health left.
int level_stars(float seconds, float health_percent, const level_par& par);

// Shows `stars` of three on a row of star pictures: filled for those won, empty for the rest.
void show_stars(const std::vector<scene_object*>& row, int stars);

}  // namespace prowl
