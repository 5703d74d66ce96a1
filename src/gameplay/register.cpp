#include "gameplay/register.h"

#include "engine/animal_controller.h"
#include "engine/minimap.h"
#include "engine/orbit_camera.h"
#include "gameplay/gameplay_handler.h"

namespace prowl {

void register_gameplay_types(type_registry& r) {
  // Engine pieces the gameplay scene is the first to need.
  r.add<animal_start_event>("AnimalStartEvent");
  r.add<animal_controller>("AnimalController");
  r.add<orbit_camera>("OrbitCamera");
  r.add<minimap_marker>("MinimapMarker");
  r.add<GameplayHandlerScript>("GameplayHandlerScript");
}

}  // namespace prowl
