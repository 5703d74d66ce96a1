#pragma once
// A loaded scene: owns its objects for as long as it is loaded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_object.h"

namespace prowl {

class engine;

class scene {
 public:
  scene(engine& eng, std::string name, int build_index);
  ~scene();
  scene(const scene&) = delete;
  scene& operator=(const scene&) = delete;

  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }
  engine& eng() const { return *engine_; }
  // Live once started by the engine: activation then runs the component lifecycle.
  bool live() const { return live_; }

  scene_object& create_object(std::string name, scene_object* parent = nullptr);
  // A copy of a template object (and its subtree) under `parent`; references into the template's
  // subtree point at the copies.
  scene_object& instantiate(const scene_object& templ, scene_object* parent);
  // Detaches and deactivates an object; its memory stays until the scene is unloaded.
  void destroy(scene_object& obj);

  const std::vector<scene_object*>& roots() const { return roots_; }
  // `/`-separated names from the scene root ("/Canvas/Panel/#2"); nullptr when nothing is there.
  scene_object* find(std::string_view path) const;
  // An object's memory goes back with its scene's blocks, so owning one only ends its life.
  struct end_life {
    void operator()(scene_object* o) const { o->~scene_object(); }
  };
  using object_ptr = std::unique_ptr<scene_object, end_life>;
  // Every object of the scene, in creation order (destroyed ones included, flagged).
  const std::vector<object_ptr>& objects() const { return objects_; }
  const std::vector<component*>& components() const { return components_; }
  // Counts tag changes, so that an index of objects by tag knows when to look again.
  uint64_t tag_changes() const { return tag_changes_; }

 private:
  friend class engine;
  friend class scene_object;
  friend class component;

  void go_live();
  void unload();

  engine* engine_;
  std::string name_;
  int build_index_;
  bool live_ = false;
  uint64_t tag_changes_ = 0;
  // Objects are never freed one by one (a destroyed one stays until the unload), so they sit in
  // blocks side by side, and an unload of 100,000 gives back a few hundred blocks, not each.
  static constexpr std::size_t objects_per_block = 64;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;  // outlives objects_ (declared first)
  std::size_t used_in_block_ = objects_per_block;
  std::vector<object_ptr> objects_;
  std::vector<scene_object*> roots_;
  std::vector<component*> components_;
  // What the frame loop visits: components waiting for start, and those with frame callbacks.
  std::vector<component*> pending_start_, updaters_, late_updaters_;
  void enabled(component& c) {
    if (!c.started_) pending_start_.push_back(&c);
  }
};

}  // namespace prowl
