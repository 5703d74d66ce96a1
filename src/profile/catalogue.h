#pragma once
// The game's catalogue, from content/catalogue.json (the build writes its tables into
// catalogue_data.h, and the content generators read the same file): how many levels, skins,
// environments, skills and quest tasks there are, the animal kinds with what the content gives
// each, and the quest days. Nothing here is written twice: edit the JSON.
#include <array>
#include <cstddef>
#include <string_view>

namespace prowl::catalogue {

enum class kind_id : int;

// What the content gives a kind (its fighting numbers are the kind's row in world/).
struct kind_facts {
  kind_id id;
  std::string_view kind;          // its AnimalTyp value in the content, and its prefab's root name
  std::string_view tag;           // set on the animal at activation, and what the bot hunts
  std::string_view called;        // how the fail dialog names one ("A boar")
  std::string_view plural;        // how a quest caption counts them ("foxes")
  std::string_view prefab;        // prefabs/NAME.json
  std::string_view model;         // models/NAME.glb
  std::string_view icon;          // its head in the icon atlas
  std::string_view attack_sound;  // sounds/NAME.ogg of its cry; empty: it has none
  std::string_view die_sound;     // sounds/NAME.ogg of its death
  std::string_view counter;       // the profile key counting its kills; empty: none
  bool quest;                     // the daily quests count its kills
};

// One quest day: the kinds of its two hunts (tasks 1 and 3), each task's target (kills, or
// metres for the runs of tasks 2 and 5), and what each task pays.
struct quest_day_facts {
  kind_id hunt1;
  kind_id hunt3;
  std::array<int, 5> targets;
  std::array<int, 5> cash;
  std::array<int, 5> diamonds;
};

#include "catalogue_data.h"  // NOLINT: the generated tables, inside this namespace

static_assert(quest_tasks == 5, "a quest day's tasks are the five rows of daily_quest.cpp");

}  // namespace prowl::catalogue
