#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace prowl {

namespace {
constexpr float cell_size = 8.0F;
constexpr int max_cells_per_collider = 64;  // bigger volumes are checked against every collider

int64_t cell_of(float v) { return static_cast<int64_t>(std::floor(v / cell_size)); }
uint64_t cell_key(int64_t x, int64_t y, int64_t z) {
  auto u = [](int64_t v) { return static_cast<uint64_t>(v) & 0x1FFFFFULL; };
  return (u(x) << 42U) | (u(y) << 21U) | u(z);
}
uint64_t pair_key(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32U) | b;
}
}  // namespace

void collider::on_enable() { eng().contacts().add(*this); }
void collider::on_disable() { eng().contacts().remove(*this); }
void collider::on_destroy() { eng().contacts().remove(*this); }

void collider::reflect(type_builder<collider>& b) {
  b.field("size", &collider::size)
      .field("center", &collider::center)
      .field("is_trigger", &collider::is_trigger);
}

void contact_system::add(collider& c) {
  if (c.slot_ != SIZE_MAX) return;
  if (c.id_ == 0) c.id_ = next_id_++;
  c.slot_ = colliders_.size();
  colliders_.push_back(&c);
  by_id_[c.id_] = &c;
}

void contact_system::remove(collider& c) {
  if (c.slot_ == SIZE_MAX) return;
  std::size_t i = c.slot_;
  colliders_[i] = colliders_.back();
  colliders_[i]->slot_ = i;
  colliders_.pop_back();
  c.slot_ = SIZE_MAX;
  by_id_.erase(c.id_);
}

void contact_system::clear() {
  for (auto* c : colliders_) c->slot_ = SIZE_MAX;
  colliders_.clear();
  by_id_.clear();
  current_.clear();
  cells_.clear();
}

void contact_system::step() {
  const std::size_t n = colliders_.size();
  boxes_.resize(n);
  cells_.clear();
  large_.clear();
  for (std::size_t i = 0; i < n; ++i) {
    collider& c = *colliders_[i];
    vec3 s = c.object().lossy_scale();
    vec3 half = scale_each(c.size, {std::abs(s.x), std::abs(s.y), std::abs(s.z)}) * 0.5F;
    vec3 mid = c.object().position() + scale_each(c.center, s);
    boxes_[i] = {mid - half, mid + half};
    int64_t x0 = cell_of(boxes_[i].lo.x), x1 = cell_of(boxes_[i].hi.x);
    int64_t y0 = cell_of(boxes_[i].lo.y), y1 = cell_of(boxes_[i].hi.y);
    int64_t z0 = cell_of(boxes_[i].lo.z), z1 = cell_of(boxes_[i].hi.z);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1) > max_cells_per_collider) {
      large_.push_back(static_cast<uint32_t>(i));
      continue;
    }
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y)
        for (int64_t z = z0; z <= z1; ++z)
          cells_.push_back({cell_key(x, y, z), static_cast<uint32_t>(i)});
  }
  auto overlap = [this](uint32_t a, uint32_t b) {
    const box& p = boxes_[a];
    const box& q = boxes_[b];
    return p.lo.x <= q.hi.x && q.lo.x <= p.hi.x && p.lo.y <= q.hi.y && q.lo.y <= p.hi.y &&
           p.lo.z <= q.hi.z && q.lo.z <= p.hi.z;
  };
  next_.clear();
  auto consider = [&](uint32_t a, uint32_t b) {
    collider& ca = *colliders_[a];
    collider& cb = *colliders_[b];
    if (&ca.object() == &cb.object() || (!ca.is_trigger && !cb.is_trigger)) return;
    if (overlap(a, b)) next_.push_back(pair_key(ca.id_, cb.id_));
  };
  // Colliders sharing a cell are candidates; a sorted list of (cell, collider) finds them.
  std::sort(cells_.begin(), cells_.end());
  for (std::size_t i = 0; i < cells_.size();) {
    std::size_t j = i;
    while (j < cells_.size() && cells_[j].first == cells_[i].first) ++j;
    for (std::size_t a = i; a < j; ++a)
      for (std::size_t b = a + 1; b < j; ++b) consider(cells_[a].second, cells_[b].second);
    i = j;
  }
  for (uint32_t a : large_)
    for (uint32_t b = 0; b < n; ++b)
      if (b != a) consider(a, b);
  std::sort(next_.begin(), next_.end());
  next_.erase(std::unique(next_.begin(), next_.end()), next_.end());

  // Pairs that ended while both colliders still take part are exits; pairs whose collider went
  // away are dropped without a report.
  std::vector<uint64_t> entered, exited;
  std::set_difference(next_.begin(), next_.end(), current_.begin(), current_.end(),
                      std::back_inserter(entered));
  std::set_difference(current_.begin(), current_.end(), next_.begin(), next_.end(),
                      std::back_inserter(exited));
  current_.swap(next_);

  auto report = [this](uint64_t key, bool enter) {
    auto a = by_id_.find(static_cast<uint32_t>(key >> 32U));
    auto b = by_id_.find(static_cast<uint32_t>(key & 0xFFFFFFFFU));
    if (a == by_id_.end() || b == by_id_.end()) return;
    scene_object& oa = a->second->object();
    scene_object& ob = b->second->object();
    auto tell = [enter](scene_object& self, scene_object& other) {
      for (std::size_t i = 0; i < self.components().size(); ++i) {
        component& c = *self.components()[i];
        if (!c.is_active_and_enabled()) continue;
        if (enter)
          c.on_trigger_enter(other);
        else
          c.on_trigger_exit(other);
      }
    };
    tell(oa, ob);
    if (by_id_.count(static_cast<uint32_t>(key & 0xFFFFFFFFU))) tell(ob, oa);
  };
  for (uint64_t k : exited) report(k, false);
  for (uint64_t k : entered) report(k, true);
  // Drop the pairs whose colliders left during the reports.
  std::erase_if(current_, [this](uint64_t k) {
    return !by_id_.count(static_cast<uint32_t>(k >> 32U)) ||
           !by_id_.count(static_cast<uint32_t>(k & 0xFFFFFFFFU));
  });
}

}  // namespace prowl
