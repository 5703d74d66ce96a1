#include "world/animal_herd.h"

#include "engine/scene_object.h"
#include "gameplay/gameplay_handler.h"
#include "world/enemy_script.h"

namespace prowl {

void animal_record::step() {
  // Parked and not moved since: the full step would end at its parked check, or before it while
  // the level is not in play. Handler and player are fixed while the record exists; health changes
  // unpark the record.
  if (parked && !moved) {
    if (!handler->isGameStart) return;
    if (distance(position, player->position()) >= EnemyScript::far_distance) return;
  }
  animal->UpdateMovement();
}

animal_record* animal_herd::add(bool raising) {
  if (!raising && !retired_.empty()) {
    free_.insert(free_.end(), retired_.begin(), retired_.end());
    retired_.clear();
  }
  animal_record* r = nullptr;
  if (!free_.empty()) {
    r = free_.back();
    free_.pop_back();
  } else {
    if (used_in_last_ == chunk) {
      chunks_.push_back(std::make_unique<animal_record[]>(chunk));
      used_in_last_ = 0;
    }
    r = &chunks_.back()[used_in_last_++];
  }
  *r = animal_record{};
  ++live_;
  return r;
}

void animal_herd::remove(animal_record* r, bool raising) {
  --live_;
  if (raising) {
    // Still callable in this raise: it then runs the animal's own full step, as before removal.
    r->parked = false;
    retired_.push_back(r);
    return;
  }
  *r = animal_record{};
  free_.push_back(r);
}

}  // namespace prowl
