#pragma once
// Minimap markers: an object shows on the minimap while its marker is enabled, not hidden and
// the object is active.
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace prowl {

class minimap_marker : public component {
 public:
  std::string icon = "dot";
  vec3 color{1, 0, 0};

  // Shows the marker (and undoes a hide).
  void enable();
  void hide();
  bool hidden() const { return hidden_; }
  bool visible() const;

  static void reflect(type_builder<minimap_marker>& b);

 private:
  bool hidden_ = false;
};

}  // namespace prowl
