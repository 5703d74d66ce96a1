#pragma once
// Content checks of user-interface shapes that several types share.
#include "engine/registry.h"

namespace prowl {

// A lock overlay takes the touch for the button it covers: it is a child of the button (drawn
// after it), takes touches, and covers the button's whole rectangle. `what` names the lock.
void check_lock_overlay(check_context& ctx, scene_object* overlay, const char* what);

}  // namespace prowl
