#pragma once
// A scene reference left unwired is a set-up fault, not a reason to crash: these do nothing then.
// Passed through wired(self, Field), a reference that is unwired also says so in the debug log.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/scene_object.h"
#include "engine/ui.h"

namespace prowl {

// Writes "unwired: TYPE.FIELD on /path" for the reflected field of `self` at `field`, once per
// engine and field.
void report_unwired(const component& self, const void* field);

// One of self's reflected scene references, as it is; when the scene left it unwired, the debug
// log says which: `set_active(wired(*this, PauseDialog), true)`.
template <class P>
P wired(const component& self, const P& field) {
  if (!field) report_unwired(self, &field);
  return field;
}
// Only a field of `self` can be unwired, never a value made on the spot.
template <class P>
P wired(const component& self, const P&& value) = delete;

inline void set_active(scene_object* o, bool on) {
  if (o) o->set_active(on);
}

inline void play(audio_source* s) {
  if (s) s->play();
}

inline void set_text(text_label* label, std::string text) {
  if (label) label->set_text(std::move(text));
}

inline void set_text(text_label* label, int value) { set_text(label, std::to_string(value)); }

// Entry i of a wired list, or null when the scene wired fewer entries.
inline scene_object* entry(const std::vector<scene_object*>& list, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                             : nullptr;
}

// Where entry i of a list of values is, or null when the scene gave fewer.
template <class T>
const T* item(const std::vector<T>& list, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)]
                                                             : nullptr;
}

// The object a path of child indexes names below `o`, or null where a child is missing.
inline scene_object* child_at(scene_object* o, std::initializer_list<std::size_t> path) {
  for (std::size_t i : path) {
    if (!o) return nullptr;
    o = o->child(i);
  }
  return o;
}

}  // namespace prowl
