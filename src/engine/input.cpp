/*
 * Keeps named virtual axes in one map and raw values in another; a lookup tries the virtual map
 * first, then the raw one, and gives 0 for an unknown name.
 */
#include "engine/input.h"

namespace prowl {

virtual_axis& input_axes::register_axis(std::string name) {
  auto axis = std::make_shared<virtual_axis>(name);
  // The reference is taken before the move because axis is null afterwards; the map then owns the
  // record.
  virtual_axis& ref = *axis;
  virtual_[std::move(name)] = std::move(axis);
  return ref;
}

void input_axes::register_axis(std::shared_ptr<virtual_axis> axis) {
  if (!axis) return;
  std::string name = axis->name();
  virtual_[std::move(name)] = std::move(axis);
}

void input_axes::unregister_axis(const virtual_axis& axis) {
  auto it = virtual_.find(axis.name());
  if (it != virtual_.end() && it->second.get() == &axis) virtual_.erase(it);
}

bool input_axes::has_virtual(std::string_view name) const {
  return virtual_.find(name) != virtual_.end();
}

float input_axes::get_axis(std::string_view name) const {
  if (auto it = virtual_.find(name); it != virtual_.end()) return it->second->value();
  if (auto it = raw_.find(name); it != raw_.end()) return it->second;
  return 0;
}

}  // namespace prowl
