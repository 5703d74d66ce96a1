#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"

namespace prowl {

namespace {
constexpr float cell_size = 8.0F;
constexpr int max_cells_per_collider = 64;  // bigger volumes are checked against every collider
// Box corners are clamped to this before the grid sees them (no level comes near): cell indexes
// stay small, the cell count of any box fits, and a huge box costs one entry, not cells.
constexpr float max_extent = 1.0e7F;

float clamp_extent(float v) { return std::clamp(v, -max_extent, max_extent); }
vec3 clamp_extent(vec3 v) { return {clamp_extent(v.x), clamp_extent(v.y), clamp_extent(v.z)}; }
bool finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int64_t cell_of(float v) { return static_cast<int64_t>(std::floor(v / cell_size)); }
// Heights are centred on a cell, so things standing on the ground near y = 0 fill one layer.
int64_t layer_of(float y) { return cell_of(y + cell_size * 0.5F); }
// Cells hash into buckets; colliders sharing a bucket are candidates. Two cells that share a
// bucket only cost extra exact box tests.
uint32_t cell_hash(int64_t x, int64_t y, int64_t z) {
  uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^
               static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4FULL ^
               static_cast<uint64_t>(z) * 0x165667B19E3779F9ULL;
  return static_cast<uint32_t>(h >> 32U);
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
  b.custom_field("size",
                 [](collider& c, const nlohmann::json& j, load_context& ctx) {
                   field_codec<vec3>::decode(c.size, j, ctx);
                   // A negative extent meets nothing, so a level waiting on the contact never ends.
                   if (c.size.x < 0 || c.size.y < 0 || c.size.z < 0)
                     detail::bad_field("a size of 0 or more on each axis", j);
                 })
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
  if (n == 0 && current_.empty()) return;  // nothing takes part and nothing is left to end
  boxes_.resize(n);
  cells_.clear();
  large_.clear();
  for (std::size_t i = 0; i < n; ++i) {
    collider& c = *colliders_[i];
    const world_pose pose = c.object().pose();
    const vec3 s = pose.scale;
    vec3 half = scale_each(c.size, {std::abs(s.x), std::abs(s.y), std::abs(s.z)}) * 0.5F;
    vec3 mid = pose.position + scale_each(c.center, s);
    const vec3 lo = mid - half, hi = mid + half;
    if (!finite(lo) || !finite(hi)) {
      // A box that is not a box (NaN or infinite corners) touches nothing.
      const float nan = std::numeric_limits<float>::quiet_NaN();
      boxes_[i] = {{nan, nan, nan}, {nan, nan, nan}, &c.object(), c.id_, c.is_trigger};
      continue;
    }
    boxes_[i] = {lo, hi, &c.object(), c.id_, c.is_trigger};
    // The pair test keeps the true box; only the grid sees it clamped.
    const vec3 glo = clamp_extent(lo), ghi = clamp_extent(hi);
    int64_t x0 = cell_of(glo.x), x1 = cell_of(ghi.x);
    int64_t y0 = layer_of(glo.y), y1 = layer_of(ghi.y);
    int64_t z0 = cell_of(glo.z), z1 = cell_of(ghi.z);
    // Counted in double: the product of three spans of up to 2.5 million cells passes int64.
    const double cells = static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) *
                         static_cast<double>(z1 - z0 + 1);
    if (cells > max_cells_per_collider) {
      large_.push_back(static_cast<uint32_t>(i));
      continue;
    }
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y)
        for (int64_t z = z0; z <= z1; ++z)
          cells_.push_back({cell_hash(x, y, z), static_cast<uint32_t>(i)});
  }
  auto overlap = [this](uint32_t a, uint32_t b) {
    const box& p = boxes_[a];
    const box& q = boxes_[b];
    return p.lo.x <= q.hi.x && q.lo.x <= p.hi.x && p.lo.y <= q.hi.y && q.lo.y <= p.hi.y &&
           p.lo.z <= q.hi.z && q.lo.z <= p.hi.z;
  };
  next_.clear();
  auto consider = [&](uint32_t a, uint32_t b) {
    const box& ba = boxes_[a];
    const box& bb = boxes_[b];
    if (ba.obj == bb.obj || (!ba.trigger && !bb.trigger)) return;
    if (overlap(a, b)) next_.push_back(pair_key(ba.id, bb.id));
  };
  // Counting sort of the entries by bucket, sized to the entries of this frame: linear, and no
  // allocation once warmed up. Each bucket holds its triggers first, so only pairs that can report
  // (at least one trigger) are compared: plain colliders sharing a cell cost nothing.
  std::size_t buckets = 8;
  while (buckets < cells_.size()) buckets *= 2;
  const uint32_t mask = static_cast<uint32_t>(buckets - 1);
  auto slot_of = [&](const std::pair<uint32_t, uint32_t>& e) {
    return ((e.first & mask) << 1U) | (boxes_[e.second].trigger ? 0U : 1U);
  };
  bucket_start_.assign(2 * buckets + 1, 0);
  for (auto& e : cells_) ++bucket_start_[slot_of(e) + 1];
  for (std::size_t i = 1; i <= 2 * buckets; ++i) bucket_start_[i] += bucket_start_[i - 1];
  sorted_.resize(cells_.size());
  fill_.assign(bucket_start_.begin(), bucket_start_.end() - 1);
  for (auto& e : cells_) sorted_[fill_[slot_of(e)]++] = e;
  for (std::size_t bkt = 0; bkt < buckets; ++bkt) {
    const uint32_t from = bucket_start_[2 * bkt], triggers_end = bucket_start_[2 * bkt + 1],
                   to = bucket_start_[2 * bkt + 2];
    for (uint32_t a = from; a < triggers_end; ++a)
      for (uint32_t b = a + 1; b < to; ++b)
        if (sorted_[a].first == sorted_[b].first) consider(sorted_[a].second, sorted_[b].second);
  }
  for (uint32_t a : large_)
    for (uint32_t b = 0; b < n; ++b)
      if (b != a) consider(a, b);
  std::sort(next_.begin(), next_.end());
  next_.erase(std::unique(next_.begin(), next_.end()), next_.end());

  // Pairs that ended while both colliders still take part are exits; pairs whose collider went
  // away are dropped without a report.
  entered_.clear();
  exited_.clear();
  auto& entered = entered_;
  auto& exited = exited_;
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
