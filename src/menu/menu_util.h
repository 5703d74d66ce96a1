#pragma once
// Small guards the menu components share: a missing scene reference does nothing.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui.h"

namespace prowl::menu {

inline void activate(scene_object* o, bool on) {
  if (o) o->set_active(on);
}

inline void show(text_label* label, std::string text) {
  if (label) label->set_text(std::move(text));
}

// Entry i of a wired list, or null when the index is outside it.
inline scene_object* at(const std::vector<scene_object*>& list, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(i)];
}

}  // namespace prowl::menu
