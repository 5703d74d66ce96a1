/*
 * Routes input through handle, which first drops state left from a scene that is no longer active,
 * then turns positions into canvas units and keeps one record per mouse or finger from press to
 * release. Presses go to the ads first and only then to the scene; a click is sent when the
 * release lands on the button that took the press. Keys take two paths: directions are just noted
 * in held_ and become a joystick drag in tick, while the others act at once. The scene objects
 * kept here are borrowed pointers.
 */
#include "app/window/front_end.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/window/window_ads.h"
#include "engine/engine.h"
#include "world/simple_joystick.h"

namespace prowl {

namespace {

// Finger ids have their top bit cleared in handle, so a negative id cannot clash with one in
// pointers_.
constexpr int64_t mouse_id = -1;

// The lambda takes unsigned char because std::tolower is undefined for negative char values.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// A null o gives false, so a release over nothing clicks nothing.
bool is_ancestor_or_self(const scene_object* a, const scene_object* o) {
  for (; o; o = o->parent())
    if (o == a) return true;
  return false;
}

}  // namespace

front_end::front_end(engine& eng, window_ads* ads) : eng_(eng), ads_(ads) {}

// Must run before pointers_, focus_ or key_drag_ are used, as they point into the old scene. held_
// is kept, so a direction held across the change goes on steering.
void front_end::forget_scene_if_changed() {
  const scene* now = eng_.has_scene() ? &eng_.active_scene() : nullptr;
  if (now == scene_) return;
  // A new scene: whatever the old one had pressed or focused is gone.
  scene_ = now;
  pointers_.clear();
  focus_ = nullptr;
  key_drag_ = nullptr;
  SDL_StopTextInput();
}

void front_end::handle(const SDL_Event& e) {
  forget_scene_if_changed();
  auto window_point = [&](float x, float y) { return view_.to_canvas(x, y); };
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize(e.window.data1, e.window.data2);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID; taking them too would
      // press twice for one tap.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        press(mouse_id,
              window_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        move(mouse_id,
             window_point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        release(mouse_id,
                window_point(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window: 0.5 in a view 800 wide is 400.
      vec2 at = window_point(e.tfinger.x * static_cast<float>(view_.width),
                             e.tfinger.y * static_cast<float>(view_.height));
      auto id = static_cast<int64_t>(e.tfinger.fingerId & 0x7FFFFFFFFFFFFFFF);
      if (e.type == SDL_FINGERDOWN)
        press(id, at);
      else if (e.type == SDL_FINGERMOTION)
        move(id, at);
      else
        release(id, at);
      break;
    }
    case SDL_KEYDOWN:
      // Without repeats a held Escape toggles pause once, and a held Backspace erases one letter.
      if (!e.key.repeat) key(e.key.keysym.sym, true);
      break;
    case SDL_KEYUP:
      key(e.key.keysym.sym, false);
      break;
    case SDL_TEXTINPUT:
      if (focus_)
        if (auto* f = focus_->get_component<input_field>(); f && f->interactable)
          f->set_text(f->text + e.text.text);
      break;
    default:
      break;
  }
}

// The hit may be a label inside a field, so the parents are searched for one; a press elsewhere
// passes null and takes the focus away. Target and button are remembered apart, since drags go to
// one and the click to the other.
void front_end::press(int64_t id, vec2 at) {
  if (ads_ && ads_->press(at)) return;
  if (!eng_.has_scene()) return;
  auto order = ui_draw_order(eng_.active_scene());
  scene_object* hit = hit_test(order, at);
  scene_object* field = nullptr;
  for (scene_object* o = hit; o && !field; o = o->parent())
    if (o->get_component<input_field>()) field = o;
  focus(field);
  pointer p{pointer_target(hit), click_target(hit), at};
  pointers_[id] = p;
  if (p.target) eng_.pointer_down(*p.target, at);
}

void front_end::move(int64_t id, vec2 at) {
  auto it = pointers_.find(id);
  // There is no record when the mouse merely hovers or an ad took the press.
  if (it == pointers_.end()) return;
  it->second.at = at;
  if (it->second.target && it->second.target->active_in_hierarchy())
    eng_.pointer_drag(*it->second.target, at);
}

void front_end::release(int64_t id, vec2 at) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied out first, because the erase destroys the map's entry.
  pointer p = it->second;
  pointers_.erase(it);
  if (p.target) eng_.pointer_up(*p.target);
  // A click needs the release over the button that took the press.
  if (p.button && eng_.has_scene()) {
    scene_object* hit = hit_test(ui_draw_order(eng_.active_scene()), at);
    // The object on top may be a child of the button, such as its caption.
    if (is_ancestor_or_self(p.button, hit)) eng_.click(*p.button);
  }
}

bool front_end::pressed(const scene_object& o) const {
  for (const auto& [id, p] : pointers_)
    if (p.button == &o && eng_.has_scene()) {
      auto* rt = o.get_component<rect_transform>();
      if (rt && rt->screen_rect().contains(p.at)) return true;
    }
  return false;
}

void front_end::focus(scene_object* field) {
  if (field == focus_) return;
  // Set before SDL_StartTextInput, because the web page's version reads focused_field() to fill
  // its text box.
  focus_ = field;
  if (focus_)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// Goes backwards through the draw order, so the topmost match wins whatever the order of the
// words. Words match anywhere in the name and must be lower case, since only the name is lowered.
scene_object* front_end::find_button(std::initializer_list<const char*> words) const {
  if (!eng_.has_scene()) return nullptr;
  auto order = ui_draw_order(eng_.active_scene());
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    auto* b = it->object->get_component<button>();
    if (!b || !b->interactable || !b->is_active_and_enabled()) continue;
    std::string name = lower(it->object->name());
    for (const char* w : words)
      if (name.find(w) != std::string::npos) return it->object;
  }
  return nullptr;
}

void front_end::key(SDL_Keycode k, bool down) {
  int dir = -1;
  switch (k) {
    case SDLK_LEFT:
    case SDLK_a:
      dir = 0;
      break;
    case SDLK_RIGHT:
    case SDLK_d:
      dir = 1;
      break;
    case SDLK_DOWN:
    case SDLK_s:
      dir = 2;
      break;
    case SDLK_UP:
    case SDLK_w:
      dir = 3;
      break;
    default:
      break;
  }
  // While typing, letters belong to the field.
  if (dir >= 0 && !(focus_ && k >= SDLK_a && k <= SDLK_z)) {
    held_[dir] = down;
    return;
  }
  if (!down) return;
  if (k == SDLK_BACKSPACE && focus_) {
    if (auto* f = focus_->get_component<input_field>(); f && f->interactable && !f->text.empty()) {
      std::string t = f->text;
      // For "né", three bytes, cut starts at 2 on a continuation byte and steps back to 1, leaving
      // "n".
      std::size_t cut = t.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80)
        --cut;  // whole UTF-8 letters
      f->set_text(t.substr(0, cut));
    }
  } else if (k == SDLK_ESCAPE) {
    // A pause dialog on show is left by its resume button; otherwise the pause button opens it.
    if (scene_object* resume = find_button({"resume"})) {
      eng_.click(*resume);
    } else if (scene_object* pause = find_button({"pause"})) {
      eng_.click(*pause);
    } else {
      paused_ = !paused_;
      eng_.set_time_scale(paused_ ? 0.0F : 1.0F);
    }
  } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
    // The first Enter only leaves the field; another is needed to confirm.
    if (focus_) {
      focus(nullptr);
      return;
    }
    if (scene_object* ok = find_button(
            {"ok", "confirm", "yes", "continue", "next", "done", "submit", "start", "play"}))
      eng_.click(*ok);
  }
}

void front_end::tick(float real_seconds) {
  forget_scene_if_changed();
  if (ads_) ads_->tick(real_seconds);
  if (!eng_.has_scene()) return;
  vec2 dir{(held_[1] ? 1.0F : 0.0F) - (held_[0] ? 1.0F : 0.0F),
           (held_[3] ? 1.0F : 0.0F) - (held_[2] ? 1.0F : 0.0F)};
  auto* joy = eng_.find_component<SimpleJoystick>();
  // The tests run in this order so that key_drag_ is followed only once it is known to be the live
  // joystick. No pointer_up is sent, as the object may be gone.
  if (key_drag_ && (!joy || &joy->object() != key_drag_ || !key_drag_->active_in_hierarchy()))
    key_drag_ = nullptr;
  // Opposite keys cancel out, which lifts the finger just as letting go does.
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
    key_origin_ = stick->world_position();
    eng_.pointer_down(*key_drag_, key_origin_);
  }
  float len = dir.length();
  // Dividing by len, not zero here, gives diagonals the same reach: left and up with a range of 50
  // pulls by (-35.4, 35.4), again 50 long.
  eng_.pointer_drag(*key_drag_, key_origin_ + dir * (joy->MovementRange / len));
}

}  // namespace prowl
