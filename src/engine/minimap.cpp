/*
 * Combines a marker's own hidden flag with the component's enabled state; enable resets both,
 * while hide leaves the component enabled.
 */
#include "engine/minimap.h"

#include "engine/scene_object.h"

namespace prowl {

void minimap_marker::enable() {
  hidden_ = false;
  set_enabled(true);
}

void minimap_marker::hide() { hidden_ = true; }

bool minimap_marker::visible() const { return !hidden_ && is_active_and_enabled(); }

void minimap_marker::reflect(type_builder<minimap_marker>& b) {
  b.field("icon", &minimap_marker::icon).field("color", &minimap_marker::color);
}

}  // namespace prowl
