/*
 * Creates, copies, finds and ends the objects of one scene. Objects come from create_object, which
 * constructs them inside fixed-size blocks and links them under a parent or among the roots;
 * instantiate builds its copies on top of that. While live_ is false, destroy skips on_destroy;
 * go_live sets the flag and then activates the roots. Both destroy and unload end components but
 * leave the objects' memory in place.
 */
#include "engine/scene.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <unordered_map>

#include "engine/engine.h"

namespace prowl {

scene::scene(engine& eng, std::string name, int build_index)
    : engine_(&eng), name_(std::move(name)), build_index_(build_index) {}

scene::~scene() = default;

scene_object& scene::create_object(std::string name, scene_object* parent) {
  // used_in_block_ starts at 64, so the first object allocates a block and the 65th the next.
  // Blocks never move, so pointers to earlier objects stay valid.
  if (used_in_block_ == objects_per_block) {
    blocks_.emplace_back(new std::byte[objects_per_block * sizeof(scene_object)]);
    used_in_block_ = 0;
  }
  static_assert(alignof(scene_object) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  void* at = blocks_.back().get() + used_in_block_ * sizeof(scene_object);
  scene_object* o = new (at) scene_object(*this, std::move(name));
  ++used_in_block_;
  objects_.emplace_back(o);
  o->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(o);
  o->active_in_hierarchy_ = false;
  o->refresh_activation(parent ? parent->active_in_hierarchy_ : true);
  return *o;
}

namespace {
// Walks parent before children, recording in map which copy stands for which original. Components
// are only listed, with a null copy, so that instantiate clones them once every object exists.
void copy_tree(scene& s, const scene_object& from, scene_object* parent,
               std::unordered_map<const scene_object*, scene_object*>& map,
               std::vector<std::pair<const component*, component*>>& comps, scene_object*& root) {
  scene_object& to = s.create_object(from.name(), nullptr);
  // Detach from the roots again: placed under the parent once the copy is complete.
  if (!root) root = &to;
  to.set_tag(from.tag());
  to.set_layer(from.layer());
  to.set_local_position(from.local_position());
  to.set_local_rotation(from.local_rotation());
  to.set_local_scale(from.local_scale());
  map[&from] = &to;
  if (parent) to.set_parent(parent);
  to.set_active(false);
  for (auto& c : from.components()) {
    if (c->destroyed() || !c->type()) continue;
    comps.emplace_back(c.get(), nullptr);
  }
  for (auto* ch : from.children()) copy_tree(s, *ch, &to, map, comps, root);
}
}  // namespace

scene_object& scene::instantiate(const scene_object& templ, scene_object* parent) {
  // Build the copy inactive, with every component and field in place, then switch it on so the
  // lifecycle sees a complete subtree.
  std::unordered_map<const scene_object*, scene_object*> map;
  std::vector<std::pair<const component*, component*>> comps;
  scene_object* root = nullptr;
  copy_tree(*this, templ, nullptr, map, comps, root);
  for (auto& [src, dst] : comps) {
    auto clone = src->type()->clone(*src);
    clone->type_ = src->type();
    clone->enabled_ = src->enabled();
    dst = &map[&src->object()]->add_component(std::move(clone));
  }
  remap_fn remap = [&map](scene_object* o) -> scene_object* {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  };
  // Needs every clone attached first: remapping a component reference calls get_component on the
  // copied object, which cannot find a component still to be added. References to objects outside
  // the template are left as they are.
  for (auto& [src, dst] : comps)
    for (auto& f : dst->type()->fields)
      if (f.remap) f.remap(*dst, remap);
  if (parent) root->set_parent(parent);
  // Restore the active flags of the template's subtree, children first, the root last.
  for (auto it = map.begin(); it != map.end(); ++it)
    if (it->first != &templ) it->second->active_self_ = it->first->active_self();
  // The loop writes active_self_ directly, so the arbitrary order of the map does no harm. This
  // call switches on the finished tree, or leaves it off if the template is off.
  root->set_active(templ.active_self());
  // Children switched on above only take effect through the root's activation.
  return *root;
}

void scene::destroy(scene_object& obj) {
  if (obj.destroyed_) return;
  // Runs before this call sets any destroyed flag, so deactivation still meets components that are
  // not yet ended.
  obj.set_active(false);
  std::vector<scene_object*> stack{&obj};
  while (!stack.empty()) {
    scene_object* o = stack.back();
    stack.pop_back();
    // Flagged before the callbacks, so an on_destroy that destroys this object again returns at
    // once.
    o->destroyed_ = true;
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      if (live_) c->on_destroy();
      engine_->forget(*c);
      c->alive_.reset();
    }
    for (auto* ch : o->children_) stack.push_back(ch);
  }
  auto& from = obj.parent_ ? obj.parent_->children_ : roots_;
  from.erase(std::remove(from.begin(), from.end(), &obj), from.end());
  obj.parent_ = nullptr;
  obj.moved();
}

scene_object* scene::find(std::string_view path) const {
  const scene_object* cur = nullptr;
  std::size_t pos = 0;
  if (!path.empty() && path[0] == '/') pos = 1;
  if (pos >= path.size()) return nullptr;
  // The <= lets a trailing slash count as an empty last segment, so "A/" does not find A; it needs
  // a child with an empty name.
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    std::string_view seg = path.substr(pos, end - pos);
    const auto& list = cur ? cur->children() : roots_;
    const scene_object* next = nullptr;
    // "#2" is the third entry; "#2x" fails because parsing must reach the segment's end, and a
    // lone "#" is an ordinary name.
    if (seg.size() > 1 && seg[0] == '#') {
      std::size_t n = 0;
      auto [p, ec] = std::from_chars(seg.data() + 1, seg.data() + seg.size(), n);
      if (ec == std::errc() && p == seg.data() + seg.size() && n < list.size()) next = list[n];
    } else {
      for (auto* o : list)
        if (o->name() == seg) {
          next = o;
          break;
        }
    }
    if (!next) return nullptr;
    cur = next;
    if (end == path.size()) break;
    pos = end + 1;
  }
  return const_cast<scene_object*>(cur);
}

void scene::go_live() {
  // Set first, so the refresh below runs with the scene already live.
  live_ = true;
  // Activation flags were computed while loading; now run the lifecycle for what is active.
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    scene_object* r = roots_[i];
    if (!r->active_self_) continue;
    r->active_in_hierarchy_ = false;
    std::vector<scene_object*> stack{r};
    while (!stack.empty()) {  // clear the cached flags of the subtree so refresh runs callbacks
      scene_object* o = stack.back();
      stack.pop_back();
      o->active_in_hierarchy_ = false;
      for (auto* c : o->children_) stack.push_back(c);
    }
    r->refresh_activation(true);
  }
}

void scene::unload() {
  // Iterates a copy, since callbacks run by the deactivation may change roots_. These roots are
  // all refreshed before the first on_destroy below.
  for (auto* r : std::vector<scene_object*>(roots_)) r->refresh_activation(false);
  for (auto& o : objects_)
    for (auto& c : o->components_) {
      // destroy has already ended these; objects_ still lists their owners.
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      c->on_destroy();
      engine_->forget(*c);
      c->alive_.reset();
    }
  live_ = false;
}

}  // namespace prowl
