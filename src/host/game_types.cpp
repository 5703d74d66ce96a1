/*
 * Builds one table of component types by passing a local registry through each module's register
 * function.
 */
#include "host/game_types.h"

#include "engine/engine_types.h"
#include "gameplay/register.h"
#include "menu/register.h"
#include "quests/register.h"
#include "shop/register.h"
#include "world/register.h"

namespace prowl {

const type_registry& game_types() {
  // Built on the first call; C++ makes concurrent first calls wait for it.
  static const type_registry types = [] {
    type_registry r;
    register_engine_types(r);
    register_gameplay_types(r);
    register_world_types(r);
    register_menu_types(r);
    register_shop_types(r);
    register_quest_types(r);
    return r;
  }();
  return types;
}

}  // namespace prowl
