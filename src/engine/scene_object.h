#pragma once
// A node of the scene tree: name, tag, activation, transform, ordered children, components.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace prowl {

class engine;
class scene;

// Where an object is in the world, folded from the root down.
struct world_pose {
  vec3 position;
  quat rotation;
  vec3 scale{1, 1, 1};
};

class scene_object {
 public:
  scene_object(scene& owner, std::string name);
  scene_object(const scene_object&) = delete;
  scene_object& operator=(const scene_object&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t);
  bool compare_tag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }

  // Activation: active in the scene when it and all its ancestors are active.
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool on);
  bool destroyed() const { return destroyed_; }

  // Hierarchy. child(i) is nullptr when i is out of range.
  scene_object* parent() const { return parent_; }
  std::size_t child_count() const { return children_.size(); }
  scene_object* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<scene_object*>& children() const { return children_; }
  scene_object* find_child(std::string_view name) const;
  // Moves this object under another parent (nullptr: a scene root), keeping its local transform.
  void set_parent(scene_object* p);
  // `/`-separated names from the scene root; `#N` segments where a name is ambiguous or empty.
  std::string path() const;
  scene& owner() const { return *scene_; }

  // Transform, relative to the parent. Setting it marks the world pose of this object and its
  // subtree for refolding, so reading a world pose costs its depth only after something moved.
  vec3 local_position() const { return local_position_; }
  quat local_rotation() const { return local_rotation_; }
  vec3 local_scale() const { return local_scale_; }
  void set_local_position(vec3 p);
  void set_local_rotation(quat r);
  void set_local_scale(vec3 s);

  const world_pose& pose() const { return world_dirty_ ? refold() : world_; }
  vec3 position() const { return pose().position; }
  void set_position(vec3 world);
  quat rotation() const { return pose().rotation; }
  void set_rotation(quat world);
  vec3 euler_angles() const { return rotation().to_euler(); }
  void set_euler_angles(vec3 deg) { set_rotation(quat::from_euler(deg)); }
  vec3 lossy_scale() const { return pose().scale; }
  vec3 forward() const { return rotation().rotate({0, 0, 1}); }
  vec3 right() const { return rotation().rotate({1, 0, 0}); }
  void look_at(vec3 target);
  // Sets *flag whenever this object's world pose goes stale (it or an ancestor moved), so a copy of
  // its position kept elsewhere knows when to look again without reading the object. One watcher;
  // nullptr stops it. *flag is set at once, as the copy is not taken yet.
  void watch_moves(bool* flag) {
    moves_flag_ = flag;
    if (flag) *flag = true;
  }

  // Components.
  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* get_component_in_children() const {
    if (auto* t = get_component<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->get_component_in_children<T>()) return t;
    return nullptr;
  }
  template <class T>
  T& add_component() {
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    attach(std::move(owned), std::type_index(typeid(T)));
    return ref;
  }
  component& add_component(std::unique_ptr<component> c);
  // The same with its registered type already at hand (a loader that looked the name up).
  component& add_component(std::unique_ptr<component> c, const type_info& type);
  const std::vector<std::unique_ptr<component>>& components() const { return components_; }

 private:
  friend class scene;
  friend class engine;

  void attach(std::unique_ptr<component> c, std::type_index type);
  void refresh_activation(bool parent_active);
  // Marks the cached world pose of this subtree stale. A stale object's subtree is all stale, so
  // the walk stops at the first one already marked.
  void moved();
  const world_pose& refold() const;

  scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroyed_ = false;
  scene_object* parent_ = nullptr;
  std::vector<scene_object*> children_;
  vec3 local_position_;
  quat local_rotation_;
  vec3 local_scale_{1, 1, 1};
  mutable world_pose world_;
  mutable bool world_dirty_ = true;
  bool* moves_flag_ = nullptr;
  std::vector<std::unique_ptr<component>> components_;
};

// A user-interface pointer event in canvas units (origin bottom left, y up).
struct pointer_event {
  vec2 position;
  vec2 delta;
  int pointer_id = 0;
};

}  // namespace prowl
