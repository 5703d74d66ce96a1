/*
 * Makes the daily quest panel available to the registry by name.
 */
#include "quests/register.h"

#include "quests/daily_quest.h"

namespace prowl {

void register_quest_types(type_registry& r) { r.add<DailyQuestScript>("DailyQuestScript"); }

}  // namespace prowl
