/*
 * Turns pointer positions in window points into canvas positions and routes presses, moves and
 * releases to the interface objects under them. The pointer entries first record themselves,
 * unless another entry is running, then drop state tied to a replaced scene and convert the point.
 * A press stores its target and button by pointer id, and later moves and the release look them up
 * there. Once a frame tick() ends pointers an overlay has covered and turns the held direction
 * keys into a drag of the joystick.
 */
#include "frontend/front_end.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "engine/engine.h"
#include "frontend/session_record.h"
#include "frontend/window_ads.h"
#include "world/simple_joystick.h"

namespace prowl {

// The numbers index held_: tick() takes 1 minus 0 as x and 3 minus 2 as y, and callers must test
// for -1 before indexing.
int direction_of(key k) {
  switch (k) {
    case key::left:
    case key::a:
      return 0;
    case key::right:
    case key::d:
      return 1;
    case key::down:
    case key::s:
      return 2;
    case key::up:
    case key::w:
      return 3;
    default:
      return -1;
  }
}

bool is_letter(key k) {
  return k == key::a || k == key::d || k == key::s || k == key::w || k == key::e;
}

namespace {

bool is_ancestor_or_self(const scene_object* a, const scene_object* o) {
  for (; o; o = o->parent())
    if (o == a) return true;
  return false;
}

}  // namespace

front_end::front_end(engine& eng, window_ads* ads) : eng_(eng), ads_(ads) {}

void front_end::resize(int width, int height, float pixels_per_point, safe_insets device) {
  if (session_recorder* r = outside_call()) r->resize(width, height, pixels_per_point, device);
  // Raised only after the recorder was asked: from here outside_call() gives null, so entries
  // called from within are not recorded a second time.
  const call_depth in(depth_);
  canvas_frame canvas = canvas_frame::for_screen(width, height);
  pixels_per_point_ = pixels_per_point > 0 ? pixels_per_point : 1;
  // Without a height the division below has no meaning. With a canvas 1080 units high on 2160
  // pixels at 2 pixels a point, units is 1, so a 44 point notch keeps 44 units clear.
  if (height > 0) {
    // The canvas takes the window's shape, so one unit is the same share of either side.
    const float units = pixels_per_point_ * canvas.size.y / static_cast<float>(height);
    const auto widen = [units](float& inset, float points) {
      if (std::isfinite(points) && points > 0) inset = std::max(inset, points * units);
    };
    widen(canvas.inset_left, device.left);
    widen(canvas.inset_right, device.right);
    widen(canvas.inset_top, device.top);
    widen(canvas.inset_bottom, device.bottom);
  }
  eng_.set_canvas(canvas);
  if (ads_) ads_->set_canvas(canvas);
  view_ = canvas_view::fit(width, height, canvas.size);
}

void front_end::request_quit() {
  if (session_recorder* r = outside_call()) r->quit();
  quit_ = true;
}

// The old pointers are dropped without a pointer_up, since their objects went with the old scene.
// held_ is kept, so a key still down takes hold of the new scene's joystick in the next tick().
void front_end::forget_scene_if_changed() {
  const scene* now = eng_.has_scene() ? &eng_.active_scene() : nullptr;
  if (now == scene_) return;
  // A new scene: whatever the old one had pressed or focused is gone.
  scene_ = now;
  pointers_.clear();
  focus_ = nullptr;
  hover_ = nullptr;
  focus_button_ = nullptr;
  key_drag_ = nullptr;
}

vec2 front_end::to_canvas(float x, float y) const {
  return view_.to_canvas(x * pixels_per_point_, y * pixels_per_point_);
}

void front_end::pointer_down(int64_t id, float x, float y) {
  if (session_recorder* r = outside_call()) r->pointer('d', id, x, y);
  const call_depth in(depth_);
  forget_scene_if_changed();
  eng_.set_touch_input(id != mouse);
  keys_focus_ = false;  // the pointer leads now: no ring
  press(id, to_canvas(x, y));
}

void front_end::pointer_move(int64_t id, float x, float y) {
  if (session_recorder* r = outside_call()) r->pointer('m', id, x, y);
  const call_depth in(depth_);
  forget_scene_if_changed();
  move(id, to_canvas(x, y));
}

void front_end::pointer_up(int64_t id, float x, float y) {
  if (session_recorder* r = outside_call()) r->pointer('u', id, x, y);
  const call_depth in(depth_);
  forget_scene_if_changed();
  release(id, to_canvas(x, y));
}

void front_end::text(std::string_view utf8) {
  if (session_recorder* r = outside_call()) r->text(utf8);
  const call_depth in(depth_);
  forget_scene_if_changed();
  if (focus_ && !ad_on_show() && !quit_question_ && !help_)
    if (auto* f = focus_->get_component<input_field>(); f && f->interactable)
      f->set_text(f->text + std::string(utf8));
}

// Grows each short side about the rect's centre and leaves longer sides alone. At scale 0.5 and 1
// pixel a point the least side is 96 units, so a 60 by 120 button becomes 96 by 120 and starts 18
// further left.
ui_rect front_end::touch_target(const ui_rect& r) const {
  const float least = min_touch_points * pixels_per_point_ / std::max(view_.scale, 1e-6F);
  const float w = std::max(r.w, least), h = std::max(r.h, least);
  return {r.x - (w - r.w) * 0.5F, r.y - (h - r.h) * 0.5F, w, h};
}

scene_object* front_end::hit_at(const std::vector<ui_node>& order, vec2 at, bool touch) const {
  const ui_rect banner = shown_banner(eng_);
  scene_object* hit = hit_test(order, at, banner);
  if (!touch || click_target(hit)) return hit;
  if (banner.w > 0 && banner.contains(at)) return hit;
  // Only buttons drawn over what the finger landed on (a dialog's backdrop keeps the finger from
  // the buttons under it); a button's fingertip wins over a backdrop or area that listens.
  std::size_t from = 0;
  // With no hit the loop does not run and from stays 0, which leaves every button a candidate.
  for (std::size_t i = order.size(); hit && i-- > 0;)
    if (order[i].object == hit) {
      from = i + 1;
      break;
    }
  scene_object* best = nullptr;
  float best_d = std::numeric_limits<float>::infinity();
  for (std::size_t i = from; i < order.size(); ++i) {
    const ui_node& n = order[i];
    if (!n.object->get_component<button>() || !is_raycast_target(*n.object)) continue;
    if (!touch_target(n.rect).contains(at)) continue;
    // The nearest edge wins, so two small buttons side by side split the space between them.
    const float dx = std::max({n.rect.x - at.x, 0.0F, at.x - (n.rect.x + n.rect.w)});
    const float dy = std::max({n.rect.y - at.y, 0.0F, at.y - (n.rect.y + n.rect.h)});
    const float d = dx * dx + dy * dy;
    // On a tie the later button wins, because it is drawn on top.
    if (d <= best_d) {
      best = n.object;
      best_d = d;
    }
  }
  return best ? best : hit;
}

const scene_object* front_end::touch_button_at(float x, float y) const {
  if (!eng_.has_scene()) return nullptr;
  return click_target(hit_at(ui_draw_order(eng_.active_scene()), to_canvas(x, y), true));
}

void front_end::press(int64_t id, vec2 at) {
  if (overlay_press(at)) return;
  if (!eng_.has_scene()) return;
  if (on_banner(at, shown_banner(eng_))) {
    // The banner does what it says; where nothing opens it says so instead of staying silent.
    if (!open_banner_ad(eng_)) banner_note_left_ = 3;
    return;
  }
  auto order = ui_draw_order(eng_.active_scene());
  const bool touch = id != mouse;
  scene_object* hit = hit_at(order, at, touch);
  eng_.set_pointed(hit);
  scene_object* field = nullptr;
  // Climbs to the nearest input field around the hit. When there is none, the null passed to
  // focus() ends typing.
  for (scene_object* o = hit; o && !field; o = o->parent())
    if (o->get_component<input_field>()) field = o;
  focus(field);
  pointer p{pointer_target(hit), click_target(hit), at, touch};
  // Stored even without a target: any entry marks a pointer as down, which silences hovered() and
  // sends later moves down the drag path.
  pointers_[id] = p;
  if (p.target) eng_.pointer_down(*p.target, at);
}

void front_end::move(int64_t id, vec2 at) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) {
    // A mouse moving with no button down: the button it is over lights up.
    if (id == mouse && eng_.has_scene() &&
        !(ads_ && ads_->showing() != window_ads::overlay::none)) {
      scene_object* hit = hit_test(ui_draw_order(eng_.active_scene()), at, shown_banner(eng_));
      hover_ = click_target(hit);
      eng_.set_pointed(hit);
      keys_focus_ = false;
    }
    return;
  }
  // Updated even when the target is inactive, because pressed() tests this position.
  it->second.at = at;
  if (it->second.target && it->second.target->active_in_hierarchy())
    eng_.pointer_drag(*it->second.target, at);
}

void front_end::release(int64_t id, vec2 at) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied and erased before the engine is called, so its handlers already find this pointer
  // lifted and nothing below relies on the map.
  pointer p = it->second;
  pointers_.erase(it);
  if (p.target) eng_.pointer_up(*p.target);
  // A click needs the release over the button that took the press.
  if (p.button && eng_.has_scene()) {
    // The draw order is built anew because pointer_up may have changed the scene; the touch flag
    // applies the same fingertip rule as the press.
    scene_object* hit = hit_at(ui_draw_order(eng_.active_scene()), at, p.touch);
    // The hit may be a child of the button, such as its label, so ancestors count too.
    if (is_ancestor_or_self(p.button, hit)) eng_.click(*p.button);
  }
}

bool front_end::pressed(const scene_object& o) const {
  for (const auto& [id, p] : pointers_)
    if (p.button == &o && eng_.has_scene()) {
      auto* rt = o.get_component<rect_transform>();
      if (rt && (p.touch ? touch_target(rt->screen_rect()) : rt->screen_rect()).contains(p.at))
        return true;
    }
  return false;
}

std::vector<const scene_object*> front_end::pressed_buttons() const {
  std::vector<const scene_object*> out;
  for (const auto& [id, p] : pointers_)
    if (p.button && pressed(*p.button)) out.push_back(p.button);
  return out;
}

void front_end::focus(scene_object* field) {
  if (field == focus_) return;
  focus_ = field;
}

void front_end::end_pointers() {
  // Lifted without a click: whatever covers the screen now took the finger.
  for (auto& [id, p] : pointers_)
    if (p.target && p.target->active_in_hierarchy()) eng_.pointer_up(*p.target);
  pointers_.clear();
  // With no key held tick() computes a zero direction and lifts the joystick drag in the same
  // frame; running again takes another key_down().
  for (bool& h : held_) h = false;
}

const char* front_end::banner_text() const {
  return banner_note_left_ > 0 ? banner_no_browser : banner_caption;
}

void front_end::tick(float real_seconds) {
  forget_scene_if_changed();
  banner_note_left_ = std::max(banner_note_left_ - real_seconds, 0.0F);
  if (ads_) ads_->tick(real_seconds);
  if (!eng_.has_scene()) return;
  if (keys_focus_ && !ad_on_show()) keep_focus();
  if (ad_on_show() || quit_question_) end_pointers();
  // Opposite keys cancel out: left and right together give x = 0.
  vec2 dir{(held_[1] ? 1.0F : 0.0F) - (held_[0] ? 1.0F : 0.0F),
           (held_[3] ? 1.0F : 0.0F) - (held_[2] ? 1.0F : 0.0F)};
  auto* joy = eng_.find_component<SimpleJoystick>();
  // The address is compared first, so key_drag_ is followed only when it is the joystick just
  // found.
  if (key_drag_ && (!joy || &joy->object() != key_drag_ || !key_drag_->active_in_hierarchy()))
    key_drag_ = nullptr;
  // Returning here also keeps the length below from being zero when it divides.
  if (dir.x == 0 && dir.y == 0) {
    if (key_drag_) eng_.pointer_up(*key_drag_);
    key_drag_ = nullptr;
    return;
  }
  if (!joy || !joy->Stick) return;
  auto* stick = joy->Stick->object().get_component<rect_transform>();
  if (!stick) return;
  if (!key_drag_) {
    // A finger lands on the stick, then pulls it the whole range towards the keys.
    key_drag_ = &joy->object();
    // Read once at the landing, so each later drag is measured from the same point.
    key_origin_ = stick->world_position();
    eng_.pointer_down(*key_drag_, key_origin_);
  }
  float len = dir.length();
  // Dividing by the length makes diagonals reach as far as straight pulls: with a range of 100,
  // right and up give about (70.7, 70.7).
  eng_.pointer_drag(*key_drag_, key_origin_ + dir * (joy->MovementRange / len));
}

}  // namespace prowl
