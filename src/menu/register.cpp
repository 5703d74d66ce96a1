#include "menu/register.h"

namespace prowl {

void register_menu_types(type_registry& /*r*/) {}

}  // namespace prowl
