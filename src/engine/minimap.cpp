#include "engine/minimap.h"

#include <charconv>

#include "engine/scene_object.h"

namespace prowl {

namespace {

// A path below an object: names and "#N" for child N, separated by "/".
const scene_object* below(const scene_object& from, std::string_view path) {
  const scene_object* o = &from;
  while (o && !path.empty()) {
    std::size_t end = path.find('/');
    std::string_view seg = path.substr(0, end);
    path = end == std::string_view::npos ? std::string_view{} : path.substr(end + 1);
    if (seg.size() > 1 && seg[0] == '#') {
      std::size_t n = 0;
      auto [p, ec] = std::from_chars(seg.data() + 1, seg.data() + seg.size(), n);
      o = ec == std::errc() && p == seg.data() + seg.size() ? o->child(n) : nullptr;
    } else {
      o = o->find_child(seg);
    }
  }
  return o;
}

}  // namespace

void minimap_marker::enable() {
  hidden_ = false;
  set_enabled(true);
}

void minimap_marker::hide() { hidden_ = true; }

bool minimap_marker::visible() const { return !hidden_ && is_active_and_enabled(); }

const scene_object* minimap_marker::shown_at(vec3 from) const {
  if (at.empty()) return &object();
  const scene_object* best = nullptr;
  float best_d = 0;
  for (const std::string& path : at) {
    const scene_object* o = below(object(), path);
    if (!o || !o->active_in_hierarchy()) continue;
    // A marked thing that has its own marker hidden (a dead animal) is done with.
    if (const auto* own = o->get_component<minimap_marker>(); own && own->hidden()) continue;
    float d = distance(o->position(), from);
    if (!best || d < best_d) {
      best = o;
      best_d = d;
    }
  }
  // Nothing named is out yet: a group placed somewhere of its own (a spawn set moved it off its
  // level's origin) marks that place.
  if (!best && object().local_position().length() > 0.5F) best = &object();
  return best;
}

bool minimap_marker::position(vec3 from, vec3& out) const {
  const scene_object* o = shown_at(from);
  if (o) out = o->position();
  return o != nullptr;
}

void minimap_marker::reflect(type_builder<minimap_marker>& b) {
  b.field("icon", &minimap_marker::icon)
      .field("color", &minimap_marker::color)
      .field("at", &minimap_marker::at);
}

}  // namespace prowl
