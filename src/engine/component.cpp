/*
 * Switches a component on and off so that on_enable and on_disable alternate, and hands delayed
 * calls by name to the engine.
 */
#include "engine/component.h"

#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "engine/registry.h"

namespace prowl {

void component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The new flag is kept even when this returns; only the hooks are held back.
  if (!object_ || destroyed_ || !object_->active_in_hierarchy() || !object_->owner().live()) return;
  if (on) {
    if (!enable_called_) {
      // Set before the hook runs, so an on_enable that switches its own component off again still
      // gets its on_disable.
      enable_called_ = true;
      object_->owner().enabled(*this);
      on_enable();
    }
  } else if (enable_called_) {
    enable_called_ = false;
    on_disable();
  }
}

bool component::is_active_and_enabled() const {
  return enabled_ && !destroyed_ && object_ && object_->active_in_hierarchy();
}

std::string_view component::op_name(member_op m) const {
  if (type_)
    for (const op_info& o : type_->ops)
      if (o.member && o.member == m) return o.name;
  // Reached for a type without registry data too, where there are no operations to search.
  throw std::logic_error("invoke: " + std::string(type_ ? type_->name : "unregistered type") +
                         " schedules an operation it does not register");
}

void component::invoke(std::string_view op, float delay_seconds) {
  engine_->invoke(*this, op, delay_seconds);
}
void component::cancel_invoke(std::string_view op) { engine_->cancel_invoke(*this, op); }
bool component::is_invoking(std::string_view op) const { return engine_->is_invoking(*this, op); }

}  // namespace prowl
