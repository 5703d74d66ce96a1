#include "gameplay/register.h"

namespace prowl {

void register_gameplay_types(type_registry& /*r*/) {}

}  // namespace prowl
