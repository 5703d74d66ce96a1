#include "shop/register.h"

namespace prowl {

void register_shop_types(type_registry& /*r*/) {}

}  // namespace prowl
