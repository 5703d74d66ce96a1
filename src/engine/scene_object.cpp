/*
 * Keeps one node of the scene tree consistent as its activation, parent, transform and components
 * change. Activation runs downward: a switch recomputes the combined flag, runs component
 * callbacks when the scene is live, then visits the children. Transforms work lazily: a setter
 * marks the subtree stale, and the next world pose read refolds the stale ancestors from the top
 * down. World setters convert through the parent's pose into local values, so the local transform
 * is what is stored. Attaching a component also enters it in the scene's lists.
 */
#include "engine/scene_object.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "engine/scene.h"

namespace prowl {

scene_object::scene_object(scene& owner, std::string name)
    : scene_(&owner), name_(std::move(name)) {}

void scene_object::set_tag(std::string t) {
  if (t == tag_) return;
  tag_ = std::move(t);
  ++scene_->tag_changes_;
}

void scene_object::set_active(bool on) {
  if (active_self_ == on || destroyed_) return;
  active_self_ = on;
  // A root counts as having an active parent. Under an inactive parent the combined flag stays
  // false, so no callback runs until that parent is activated.
  refresh_activation(parent_ ? parent_->active_in_hierarchy_ : true);
}

void scene_object::refresh_activation(bool parent_active) {
  bool now = parent_active && active_self_ && !destroyed_;
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  const bool live = scene_->live();
  engine& eng = scene_->eng();
  if (now) {
    if (live) {
      // Indexing and the repeated size check keep the loop valid if a callback adds components; it
      // stops once a callback deactivates this object.
      for (std::size_t i = 0; i < components_.size() && active_in_hierarchy_; ++i) {
        component& c = *components_[i];
        if (c.destroyed_) continue;
        if (!c.awoken_) {
          // Set before the call, so a nested activation from inside awake() cannot run it twice.
          c.awoken_ = true;
          c.awake();
        }
        if (c.enabled_ && !c.enable_called_ && active_in_hierarchy_) {
          c.enable_called_ = true;
          scene_->enabled(c);
          c.on_enable();
        }
      }
    }
  } else {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      component& c = *components_[i];
      if (live) eng.on_deactivated(c);
      if (c.enable_called_) {
        c.enable_called_ = false;
        c.on_disable();
      }
    }
  }
  // A callback above may have switched this object again; children follow what holds now.
  for (std::size_t i = 0; i < children_.size(); ++i)
    children_[i]->refresh_activation(active_in_hierarchy_);
}

scene_object* scene_object::find_child(std::string_view name) const {
  for (auto* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

void scene_object::set_parent(scene_object* p) {
  for (auto* a = p; a; a = a->parent_)
    if (a == this) return;  // never under its own subtree
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  // Leaves the old sibling list before joining the new one, at its end, so setting the same parent
  // again moves the object last and shifts "#N" indices.
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  parent_ = p;
  (p ? p->children_ : scene_->roots_).push_back(this);
  moved();
  refresh_activation(p ? p->active_in_hierarchy_ : true);
}

// With siblings A, B, B, the last gives "/#2" at the root, since its name occurs twice; A gives
// "/A". Names that are empty, start with '#' or contain '/' also use the index, as they would not
// read back as one segment.
std::string scene_object::path() const {
  std::string seg;
  const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  int same = 0;
  std::size_t index = 0;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i]->name_ == name_) ++same;
    if (siblings[i] == this) index = i;
  }
  if (same == 1 && !name_.empty() && name_[0] != '#' && name_.find('/') == std::string::npos)
    seg = name_;
  else
    seg = "#" + std::to_string(index);
  std::string out = parent_ ? parent_->path() : std::string();
  out.push_back('/');
  out.append(seg);
  return out;
}

namespace {
// Unlike ==, this treats 0.0 and -0.0 as different and a NaN as equal to its own bit pattern.
bool same_bits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }
}  // namespace

void scene_object::set_local_position(vec3 p) {
  // Bitwise, so that a write of the same value (a parked animal) leaves the cache warm.
  if (same_bits(&p, &local_position_, sizeof p)) return;
  local_position_ = p;
  moved();
}

void scene_object::set_local_rotation(quat r) {
  if (same_bits(&r, &local_rotation_, sizeof r)) return;
  local_rotation_ = r;
  moved();
}

void scene_object::set_local_scale(vec3 s) {
  if (same_bits(&s, &local_scale_, sizeof s)) return;
  local_scale_ = s;
  moved();
}

void scene_object::moved() {
  // The watcher's flag is therefore raised only on the change from fresh to stale; until a pose is
  // read again, further moves do not raise it.
  if (world_dirty_) return;
  world_dirty_ = true;
  if (moves_flag_) *moves_flag_ = true;
  if (children_.empty()) return;
  std::vector<scene_object*> stack(children_.begin(), children_.end());
  while (!stack.empty()) {
    scene_object* o = stack.back();
    stack.pop_back();
    if (o->world_dirty_) continue;
    o->world_dirty_ = true;
    if (o->moves_flag_) *o->moves_flag_ = true;
    stack.insert(stack.end(), o->children_.begin(), o->children_.end());
  }
}

const world_pose& scene_object::refold() const {
  // The stale part of the chain, from this object up to the first ancestor still folded.
  thread_local std::vector<const scene_object*> chain;
  chain.clear();
  const scene_object* top = this;
  chain.push_back(top);
  while (top->parent_ && top->parent_->world_dirty_) {
    top = top->parent_;
    chain.push_back(top);
  }
  // Runs from the highest stale ancestor down, so each parent's world_ is current before its child
  // uses it. With an unrotated parent at x = 10 and scale 2, local x = 1 gives world x = 12.
  for (std::size_t i = chain.size(); i-- > 0;) {
    const scene_object* c = chain[i];
    if (const scene_object* p = c->parent_) {
      const world_pose& up = p->world_;
      c->world_.position =
          up.position + up.rotation.rotate(scale_each(up.scale, c->local_position_));
      c->world_.rotation = up.rotation * c->local_rotation_;
      c->world_.scale = scale_each(up.scale, c->local_scale_);
    } else {
      c->world_ = {c->local_position_, c->local_rotation_, c->local_scale_};
    }
    c->world_dirty_ = false;
  }
  return world_;
}

void scene_object::set_position(vec3 world) {
  if (!parent_) {
    set_local_position(world);
    return;
  }
  const world_pose& p = parent_->pose();
  // Undoes the fold in reverse order: translation, rotation, then scale. An axis with zero parent
  // scale cannot be inverted and gets local 0.
  vec3 rel = p.rotation.inverse().rotate(world - p.position);
  vec3 s = p.scale;
  set_local_position(
      {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0});
}

void scene_object::set_rotation(quat world) {
  set_local_rotation(parent_ ? parent_->pose().rotation.inverse() * world : world);
}

void scene_object::look_at(vec3 target) {
  vec3 d = target - position();
  // A target practically at this position gives no direction, so the rotation stays as it is.
  if (d.length() > 1e-6F) set_rotation(quat::look_rotation(d));
}

component& scene_object::add_component(std::unique_ptr<component> c) {
  component& ref = *c;
  auto t = std::type_index(typeid(ref));
  attach(std::move(c), t);
  return ref;
}

component& scene_object::add_component(std::unique_ptr<component> c, const type_info& type) {
  // Set before attaching, which then skips the registry lookup.
  c->type_ = &type;
  return add_component(std::move(c));
}

void scene_object::attach(std::unique_ptr<component> c, std::type_index type) {
  engine& eng = scene_->eng();
  c->engine_ = &eng;
  c->object_ = this;
  if (!c->type_) c->type_ = eng.types().find(type);
  component* raw = c.get();
  components_.push_back(std::move(c));
  scene_->components_.push_back(raw);
  // A component with no registered type goes on both update lists, as nothing tells which updates
  // it has.
  if (!raw->type_ || raw->type_->has_update) scene_->updaters_.push_back(raw);
  if (!raw->type_ || raw->type_->has_late_update) scene_->late_updaters_.push_back(raw);
  if (scene_->live() && active_in_hierarchy_) {
    raw->awoken_ = true;
    raw->awake();
    // Checked again because awake() may have disabled the component, deactivated the object or
    // already led to the enable call.
    if (raw->enabled_ && active_in_hierarchy_ && !raw->enable_called_) {
      raw->enable_called_ = true;
      scene_->enabled(*raw);
      raw->on_enable();
    }
  }
}

}  // namespace prowl
