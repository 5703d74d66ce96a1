#include "engine/scene_object.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene.h"

namespace prowl {

scene_object::scene_object(scene& owner, std::string name)
    : scene_(&owner), name_(std::move(name)) {}

void scene_object::set_active(bool on) {
  if (active_self_ == on || destroyed_) return;
  active_self_ = on;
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
      for (std::size_t i = 0; i < components_.size() && active_in_hierarchy_; ++i) {
        component& c = *components_[i];
        if (c.destroyed_) continue;
        if (!c.awoken_) {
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
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  parent_ = p;
  (p ? p->children_ : scene_->roots_).push_back(this);
  refresh_activation(p ? p->active_in_hierarchy_ : true);
}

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
// Folds the chain from the root down once: a deep object costs its depth, not its depth squared.
world_pose pose_of(const scene_object* o) {
  const scene_object* chain[64];
  int n = 0;
  for (const scene_object* a = o; a; a = a->parent()) {
    if (n == 64) {  // deeper than any scene we make: fold what is above by recursion
      world_pose top = pose_of(a);
      for (int i = n - 1; i >= 0; --i) {
        const scene_object* c = chain[i];
        top.position = top.position + top.rotation.rotate(scale_each(top.scale, c->local_position));
        top.rotation = top.rotation * c->local_rotation;
        top.scale = scale_each(top.scale, c->local_scale);
      }
      return top;
    }
    chain[n++] = a;
  }
  world_pose p{chain[n - 1]->local_position, chain[n - 1]->local_rotation,
               chain[n - 1]->local_scale};
  for (int i = n - 2; i >= 0; --i) {
    const scene_object* c = chain[i];
    p.position = p.position + p.rotation.rotate(scale_each(p.scale, c->local_position));
    p.rotation = p.rotation * c->local_rotation;
    p.scale = scale_each(p.scale, c->local_scale);
  }
  return p;
}
}  // namespace

world_pose scene_object::pose() const { return pose_of(this); }

vec3 scene_object::position() const { return parent_ ? pose_of(this).position : local_position; }

void scene_object::set_position(vec3 world) {
  if (!parent_) {
    local_position = world;
    return;
  }
  world_pose p = pose_of(parent_);
  vec3 rel = p.rotation.inverse().rotate(world - p.position);
  vec3 s = p.scale;
  local_position = {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0,
                    s.z != 0 ? rel.z / s.z : 0};
}

quat scene_object::rotation() const { return parent_ ? pose_of(this).rotation : local_rotation; }

void scene_object::set_rotation(quat world) {
  local_rotation = parent_ ? pose_of(parent_).rotation.inverse() * world : world;
}

vec3 scene_object::lossy_scale() const { return parent_ ? pose_of(this).scale : local_scale; }

void scene_object::look_at(vec3 target) {
  vec3 d = target - position();
  if (d.length() > 1e-6F) set_rotation(quat::look_rotation(d));
}

component& scene_object::add_component(std::unique_ptr<component> c) {
  auto t = std::type_index(typeid(*c));
  component& ref = *c;
  attach(std::move(c), t);
  return ref;
}

void scene_object::attach(std::unique_ptr<component> c, std::type_index type) {
  engine& eng = scene_->eng();
  c->engine_ = &eng;
  c->object_ = this;
  if (!c->type_) c->type_ = eng.types().find(type);
  component* raw = c.get();
  components_.push_back(std::move(c));
  scene_->components_.push_back(raw);
  if (!raw->type_ || raw->type_->has_update) scene_->updaters_.push_back(raw);
  if (!raw->type_ || raw->type_->has_late_update) scene_->late_updaters_.push_back(raw);
  if (scene_->live() && active_in_hierarchy_) {
    raw->awoken_ = true;
    raw->awake();
    if (raw->enabled_ && active_in_hierarchy_ && !raw->enable_called_) {
      raw->enable_called_ = true;
      scene_->enabled(*raw);
      raw->on_enable();
    }
  }
}

}  // namespace prowl
