#pragma once
// Minimap markers: an object shows on the minimap while its marker is enabled, not hidden and
// the object is active.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace prowl {

class minimap_marker : public component {
 public:
  std::string icon = "dot";
  vec3 color{1, 0, 0};
  // What a group's marker sits on, since the group stands at its level's origin: paths below
  // the object ("FoundCub", "#0/#0"). The marker shows at the one nearest the player among
  // those active and not hidden themselves; when none is, at the object if it was placed away
  // from its level's origin, else not at all. Empty: the object.
  std::vector<std::string> at;

  // Shows the marker (and undoes a hide).
  void enable();
  void hide();
  bool hidden() const { return hidden_; }
  bool visible() const;
  // Where the marker shows seen from `from` (the player); false when it marks nothing now.
  bool position(vec3 from, vec3& out) const;
  // The object the marker shows at seen from `from`: itself, or the nearest of `at` that is out;
  // null when it marks nothing now.
  const scene_object* shown_at(vec3 from) const;

  static void reflect(type_builder<minimap_marker>& b);

 private:
  bool hidden_ = false;
};

}  // namespace prowl
