#pragma once
#include "engine/registry.h"

namespace prowl {
// Registers the component types of this area with the registry scene data is read through.
void register_quest_types(type_registry& r);
}  // namespace prowl
