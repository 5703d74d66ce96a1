#pragma once
// The engine's own component types, registered under the names scene data uses.
#include "engine/registry.h"

namespace prowl {

void register_engine_types(type_registry& r);

}  // namespace prowl
