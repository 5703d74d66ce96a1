#pragma once
// Trigger volumes: boxes compared each frame after the updates, through a spatial grid.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace prowl {

class collider : public component {
 public:
  vec3 size{1, 1, 1};  // box size before the object's scale
  vec3 center;         // offset from the object's position
  bool is_trigger = true;

  collider() = default;
  // A copy is a new volume: it joins the contacts under its own id, not its original's slot.
  collider(const collider& o)
      : component(o), size(o.size), center(o.center), is_trigger(o.is_trigger) {}
  collider& operator=(const collider&) = delete;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  static void reflect(type_builder<collider>& b);

 private:
  friend class contact_system;
  std::size_t slot_ = SIZE_MAX;
  uint32_t id_ = 0;
};

class contact_system {
 public:
  void add(collider& c);
  void remove(collider& c);
  // Finds the overlapping pairs with at least one trigger and reports entries and exits.
  void step();
  void clear();
  std::size_t size() const { return colliders_.size(); }
  std::size_t contact_count() const { return current_.size(); }

 private:
  // What the pair test reads, packed together so it does not chase pointers.
  struct box {
    vec3 lo, hi;
    const scene_object* obj;
    uint32_t id;
    bool trigger;
  };
  std::vector<collider*> colliders_;
  std::vector<box> boxes_;
  std::unordered_map<uint32_t, collider*> by_id_;
  uint32_t next_id_ = 1;
  std::vector<uint64_t> current_, next_;
  std::vector<std::pair<uint32_t, uint32_t>> cells_, sorted_;  // (cell hash, collider index)
  std::vector<uint32_t> bucket_start_, fill_;
  std::vector<uint64_t> entered_, exited_;
  std::vector<uint32_t> large_;
};

}  // namespace prowl
