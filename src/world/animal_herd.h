#pragma once
// The wild animals' hot fields, side by side: what Move reads of an animal every frame lives in a
// small record of its own, so a far animal parked where it stood costs one read of its record and
// not a walk through its component and its scene object (100,000 of those no longer fit a cache).
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace prowl {

class EnemyScript;
class GameplayHandlerScript;
class scene_object;

// One subscribed animal. Move calls step(); the full step runs on the animal unless its record
// alone shows that nothing can change.
struct animal_record {
  EnemyScript* animal = nullptr;
  const GameplayHandlerScript* handler = nullptr;  // whose Move, found at activation
  const scene_object* player = nullptr;            // found at activation
  vec3 position;        // the animal's world position at its last full step
  bool moved = true;    // its object's world pose went stale since (the object raises it)
  bool parked = false;  // that step parked it there: far off, flags off, agent held
  void step();
};

// Records in chunks, so a record stays where it is while others come and go, and animals that
// subscribe one after the other sit next to each other.
class animal_herd {
 public:
  // `raising`: Move is being raised. A record removed then may still be called before the raise
  // ends, so it is not handed out again until a later add outside a raise.
  animal_record* add(bool raising);
  void remove(animal_record* r, bool raising);
  std::size_t size() const { return live_; }

 private:
  static constexpr std::size_t chunk = 1024;
  std::vector<std::unique_ptr<animal_record[]>> chunks_;
  std::vector<animal_record*> free_, retired_;
  std::size_t used_in_last_ = chunk;
  std::size_t live_ = 0;
};

}  // namespace prowl
