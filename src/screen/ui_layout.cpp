#include "screen/ui_layout.h"

#include <algorithm>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace prowl {

canvas_view canvas_view::fit(int width, int height, vec2 canvas) {
  canvas_view v;
  v.width = std::max(width, 1);
  v.height = std::max(height, 1);
  canvas = {std::max(canvas.x, 1.0F), std::max(canvas.y, 1.0F)};
  v.scale =
      std::min(static_cast<float>(v.width) / canvas.x, static_cast<float>(v.height) / canvas.y);
  v.offset_x = (static_cast<float>(v.width) - canvas.x * v.scale) * 0.5F;
  v.offset_y = (static_cast<float>(v.height) - canvas.y * v.scale) * 0.5F;
  return v;
}

vec2 canvas_view::to_canvas(float window_x, float window_y_from_top) const {
  float y_up = static_cast<float>(height) - window_y_from_top;
  return {(window_x - offset_x) / scale, (y_up - offset_y) / scale};
}

ui_rect canvas_view::to_window(const ui_rect& r) const {
  return {offset_x + r.x * scale, offset_y + r.y * scale, r.w * scale, r.h * scale};
}

namespace {

// `outer`: the rectangle of the nearest ancestor that has one (the canvas at the top), handed
// down so each element costs one step, not its depth.
void collect(scene_object* o, const ui_rect& outer, const canvas_frame& canvas,
             std::vector<ui_node>& out) {
  if (o->destroyed() || !o->active_self()) return;
  const ui_rect* mine = &outer;
  if (auto* rt = o->get_component<rect_transform>()) {
    out.push_back({o, rt->rect_in(outer, canvas)});
    mine = &out.back().rect;
  }
  const ui_rect pass = *mine;  // out may grow and move while the children are collected
  for (scene_object* c : o->children()) collect(c, pass, canvas, out);
}

bool plain_display(const component& c) {
  return dynamic_cast<const rect_transform*>(&c) || dynamic_cast<const text_label*>(&c) ||
         dynamic_cast<const bar_image*>(&c) || dynamic_cast<const button*>(&c) ||
         dynamic_cast<const input_field*>(&c) || dynamic_cast<const audio_source*>(&c);
}

}  // namespace

std::vector<ui_node> ui_draw_order(const scene& s) {
  std::vector<ui_node> out;
  const canvas_frame& canvas = s.eng().canvas();
  for (scene_object* r : s.roots()) collect(r, canvas.rect(), canvas, out);
  return out;
}

bool is_raycast_target(const scene_object& o) {
  if (!o.active_in_hierarchy()) return false;
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* img = dynamic_cast<const bar_image*>(c.get())) {
      if (img->raycast_target) return true;
    } else if (!plain_display(*c) || dynamic_cast<const button*>(c.get()) ||
               dynamic_cast<const input_field*>(c.get())) {
      return true;
    }
  }
  return false;
}

ui_rect shown_banner(const engine& e) {
  return e.ads().banner_showing() ? banner_strip(e.canvas()) : ui_rect{};
}

bool open_banner_ad(const engine& e) { return e.links().open(e.identity().more_games_url); }

bool on_banner(vec2 at, const ui_rect& banner) {
  return banner.w > 0 && at.y >= banner.y && at.x >= banner.x && at.x <= banner.x + banner.w;
}

scene_object* hit_test(const std::vector<ui_node>& order, vec2 at, const ui_rect& banner) {
  if (on_banner(at, banner)) return nullptr;
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (it->rect.contains(at) && is_raycast_target(*it->object)) return it->object;
  return nullptr;
}

scene_object* pointer_target(scene_object* hit) {
  for (scene_object* o = hit; o; o = o->parent()) {
    for (const auto& c : o->components())
      if (!plain_display(*c)) return o;
    if (o->get_component<button>()) return nullptr;  // a button keeps its presses to itself
  }
  return nullptr;
}

scene_object* click_target(scene_object* hit) {
  // Only a hit on the button itself presses it: an image that takes touches over a button (a
  // lock overlay, even as its child) keeps the press from it. Labels and images that take no
  // touches are not hits, so presses on them reach the button.
  return hit && hit->get_component<button>() ? hit : nullptr;
}

}  // namespace prowl
