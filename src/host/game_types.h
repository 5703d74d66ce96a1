#pragma once
#include "engine/registry.h"

namespace prowl {

// Every component type of the engine and the game, registered once and shared read-only.
const type_registry& game_types();

}  // namespace prowl
