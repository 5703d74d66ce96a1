#include "world/register.h"

namespace prowl {

void register_world_types(type_registry& /*r*/) {}

}  // namespace prowl
