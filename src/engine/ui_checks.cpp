/*
 * Reports, at most once per overlay, a lock that could let a touch through to the button beneath
 * it; an absent overlay passes.
 */
#include "engine/ui_checks.h"

#include <string>

#include "engine/ui.h"

namespace prowl {

void check_lock_overlay(check_context& ctx, scene_object* overlay, const char* what) {
  if (!overlay) return;
  scene_object* b = overlay->parent();
  auto* btn = b ? b->get_component<button>() : nullptr;
  auto* img = overlay->get_component<bar_image>();
  auto* orc = overlay->get_component<rect_transform>();
  auto* brc = b ? b->get_component<rect_transform>() : nullptr;
  // All parts must exist before the rectangles below can be compared.
  if (!btn || !img || !img->raycast_target || !orc || !brc) {
    ctx.fault(overlay, std::string("the ") + what + " lock is not an overlay over its button");
    return;
  }
  ui_rect o = orc->screen_rect(), r = brc->screen_rect();
  // Edges that coincide count as covered, so an overlay of exactly the button's size passes.
  if (o.x > r.x || o.y > r.y || o.x + o.w < r.x + r.w || o.y + o.h < r.y + r.h)
    ctx.fault(overlay, std::string("the ") + what + " lock leaves part of its button open");
}

}  // namespace prowl
