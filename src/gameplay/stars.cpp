/*
 * Scores a finished level and paints its stars.
 */
#include "gameplay/stars.h"

#include "engine/ui.h"

namespace prowl {

int level_stars(float seconds, float health_percent, const level_par& par) {
  // With pars of 60 s and 50 percent, finishing in exactly 60 s with 40 percent left gives 1 + 0 +
  // 1 = 2.
  return 1 + (health_percent >= par.health_percent ? 1 : 0) + (seconds <= par.time_s ? 1 : 0);
}

void show_stars(const std::vector<scene_object*>& row, int stars) {
  for (std::size_t k = 0; k < row.size(); ++k) {
    if (!row[k]) continue;
    if (auto* img = row[k]->get_component<bar_image>())
      img->sprite = static_cast<int>(k) < stars ? image_sprite::star : image_sprite::star_empty;
  }
}

}  // namespace prowl
