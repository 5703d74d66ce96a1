// The keys of the front end: which button a key presses, and the overlays the front end shows
// itself (the quit question, the help with the keys).
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "frontend/front_end.h"
#include "frontend/session_record.h"
#include "frontend/window_ads.h"
#include "menu/main_menu.h"
#include "world/simple_joystick.h"

namespace prowl {

namespace {

// The words of a CamelCase object name, lower case: "NotEnoughCash" is not, enough, cash;
// "Skill3" is skill, 3; "OkBtn" is ok, btn.
std::vector<std::string> name_words(const std::string& name) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    bool upper = std::isupper(c) != 0, digit = std::isdigit(c) != 0;
    if (!std::isalnum(c)) {
      flush();
      continue;
    }
    bool prev_digit = !cur.empty() && std::isdigit(static_cast<unsigned char>(cur.back()));
    bool prev_lower = !cur.empty() && std::islower(static_cast<unsigned char>(cur.back()));
    if ((upper && prev_lower) || (digit != prev_digit && !cur.empty())) flush();
    cur += static_cast<char>(std::tolower(c));
  }
  flush();
  return out;
}

bool has_word(const scene_object& o, std::string_view word) {
  for (const auto& w : name_words(o.name()))
    if (w == word) return true;
  return false;
}

// A button a key may press: usable, and what a finger on its middle would press (a lock overlay
// or a panel over it keeps keys off it as it keeps touches off; the banner takes touches only).
bool usable_button(const std::vector<ui_node>& order, scene_object& o) {
  auto* b = o.get_component<button>();
  if (!b || !b->interactable || !b->is_active_and_enabled()) return false;
  auto* r = o.get_component<rect_transform>();
  return r && click_target(hit_test(order, r->screen_rect().center(), {})) == &o;
}

bool inside(const scene_object* a, const scene_object* o) {
  for (; o; o = o->parent())
    if (o == a) return true;
  return false;
}

// An input field the keys may type into: what a finger on its middle would reach.
bool usable_field(const std::vector<ui_node>& order, scene_object& o) {
  auto* f = o.get_component<input_field>();
  if (!f || !f->interactable || !f->is_active_and_enabled()) return false;
  auto* r = o.get_component<rect_transform>();
  return r && hit_test(order, r->screen_rect().center(), {}) == &o;
}

// A button anchored to an edge or corner of the screen rather than laid out with its panel.
bool corner_button(const scene_object& o) {
  auto* r = o.get_component<rect_transform>();
  return r && (r->anchor_max || r->anchor.x != 0.5F || r->anchor.y != 0.5F);
}

ui_rect rect_of(const scene_object& o) {
  auto* r = o.get_component<rect_transform>();
  return r ? r->screen_rect() : ui_rect{};
}

// Back, in order of preference: what leaves a panel or dialog without deciding anything.
constexpr std::array<std::string_view, 7> back_words{"back",  "close",  "resume", "no",
                                                     "later", "cancel", "skip"};
// The default answer of a dialog, in order of preference; a tutorial's step is its own default.
constexpr std::array<std::string_view, 12> default_words{"ok",       "yes",  "confirm", "collect",
                                                         "continue", "next", "done",    "submit",
                                                         "start",    "step", "play",    "open"};

}  // namespace

std::vector<scene_object*> front_end::top_panel_buttons(bool fields) const {
  std::vector<scene_object*> out;
  if (!eng_.has_scene()) return out;
  auto order = ui_draw_order(eng_.active_scene());
  // The topmost thing that takes presses: a button, or a panel with nothing to press on it (a
  // loading screen, a splash), which keys leave alone as a touch would.
  const scene_object* top = nullptr;
  for (auto it = order.rbegin(); it != order.rend() && !top; ++it) {
    scene_object* o = it->object;
    if (usable_button(order, *o)) {
      top = o;
    } else if (is_raycast_target(*o)) {
      bool on_a_button = false;
      for (const scene_object* p = o; p && !on_a_button; p = p->parent())
        on_a_button = p->get_component<button>() || p->get_component<input_field>();
      if (!on_a_button) return out;
    }
  }
  if (!top) return out;
  // Its panel: the nearest ancestor that blocks presses, else the canvas's child holding it.
  const scene_object* panel = top->parent();
  while (panel && panel->parent() && panel->parent()->parent() && !is_raycast_target(*panel))
    panel = panel->parent();
  for (const ui_node& n : order)
    if (inside(panel, n.object) &&
        (usable_button(order, *n.object) || (fields && usable_field(order, *n.object))))
      out.push_back(n.object);
  return out;
}

bool front_end::steering() const {
  auto* joy = eng_.find_component<SimpleJoystick>();
  if (!joy) return false;
  auto* r = joy->object().get_component<rect_transform>();
  if (!r) return false;
  scene_object* hit =
      hit_test(ui_draw_order(eng_.active_scene()), r->screen_rect().center(), shown_banner(eng_));
  return pointer_target(hit) == &joy->object();
}

void front_end::set_focus_button(scene_object* o) {
  focus_button_ = o;
  if (o) eng_.set_pointed(o);
  // On an input field the keys type into it; elsewhere they type into nothing.
  focus(o && o->get_component<input_field>() ? o : nullptr);
}

bool front_end::keep_focus() {
  if (steering()) {
    focus_button_ = nullptr;  // in play the arrows run: no ring
    return false;
  }
  std::vector<scene_object*> all = top_panel_buttons(true);
  if (all.empty()) {
    focus_button_ = nullptr;
    return false;
  }
  if (std::find(all.begin(), all.end(), focus_button_) != all.end()) return true;
  // A panel that came up: its default answer, else its first button from the top left (a Back or
  // Close kept to the screen's corner only when there is nothing else).
  scene_object* first = topmost_button(default_words);
  if (!first) {
    auto higher_or_lefter = [](const scene_object& a, const scene_object& b) {
      const ui_rect ra = rect_of(a), rb = rect_of(b);
      const float ta = ra.y + ra.h, tb = rb.y + rb.h;
      return ta > tb + 1 || (ta > tb - 1 && ra.x < rb.x);
    };
    for (scene_object* o : all)
      if (!first || (corner_button(*first) && !corner_button(*o)) ||
          (corner_button(*first) == corner_button(*o) && higher_or_lefter(*o, *first)))
        first = o;
  }
  set_focus_button(first);
  return true;
}

void front_end::move_focus(int dir) {
  if (!keys_focus_) {
    // The first push only shows where the focus is.
    keys_focus_ = true;
    keep_focus();
    return;
  }
  if (!keep_focus()) return;
  if (scene_object* next = focus_neighbour(*focus_button_, dir)) set_focus_button(next);
}

scene_object* front_end::focus_neighbour(const scene_object& at, int dir) const {
  const vec2 from = rect_of(at).center();
  // The way of the push, canvas y up: left, right, down, up.
  const vec2 way = dir == 0   ? vec2{-1, 0}
                   : dir == 1 ? vec2{1, 0}
                   : dir == 2 ? vec2{0, -1}
                              : vec2{0, 1};
  scene_object* best = nullptr;
  float best_score = 0;
  for (scene_object* o : top_panel_buttons(true)) {
    if (o == &at) continue;
    const vec2 d = rect_of(*o).center() - from;
    const float along = d.x * way.x + d.y * way.y;
    const float across = std::abs(d.x * way.y - d.y * way.x);
    if (along <= 1 || across > along) continue;  // not that way (within 45 degrees)
    // The nearest that way, a button off to the side counting as three times as far.
    const float score = along + 3 * across;
    if (!best || score < best_score) {
      best = o;
      best_score = score;
    }
  }
  return best;
}

scene_object* front_end::topmost_button(std::span<const std::string_view> words) const {
  std::vector<scene_object*> panel = top_panel_buttons();
  for (std::string_view w : words)
    for (auto it = panel.rbegin(); it != panel.rend(); ++it)
      if (has_word(**it, w)) return *it;
  return nullptr;
}

scene_object* front_end::play_button(std::string_view name) const {
  // In play the heads-up buttons are on top: the topmost button shares the pause button's panel.
  std::vector<scene_object*> panel = top_panel_buttons();
  if (panel.empty()) return nullptr;
  const scene_object* hud = panel.back()->parent();
  scene_object* pause = nullptr;
  for (scene_object* o : panel)
    if (o->parent() == hud && has_word(*o, "pause")) pause = o;
  if (!pause) return nullptr;
  if (name == "pause") return pause;
  for (scene_object* o : panel)
    if (o->parent() == hud && o->name() == name) return o;
  return nullptr;
}

bool front_end::at_main_menu() const {
  auto* menu = eng_.find_component<MainMenuScript>();
  return menu && menu->MainMenuItems && menu->MainMenuItems->active_in_hierarchy();
}

// In the middle of the canvas, whatever its shape.
ui_rect front_end::quit_yes_button() const {
  const ui_rect c = eng_.canvas().rect();
  return {c.w * 0.5F - 400, c.h * 0.5F - 160, 360, 130};
}
ui_rect front_end::quit_no_button() const {
  const ui_rect c = eng_.canvas().rect();
  return {c.w * 0.5F + 40, c.h * 0.5F - 160, 360, 130};
}

bool front_end::overlay_press(vec2 at) {
  // An ad covers everything, the help and the quit question too: its buttons take the press.
  if (ads_ && ads_->press(at)) return true;
  if (quit_question_) {
    if (quit_yes_button().contains(at)) quit_ = true;
    if (quit_no_button().contains(at)) quit_question_ = false;
    return true;
  }
  if (help_) {
    help_ = false;  // a press anywhere puts the help away
    return true;
  }
  return false;
}

bool front_end::ad_on_show() const { return ads_ && ads_->showing() != window_ads::overlay::none; }

void front_end::key_up(key k) {
  if (session_recorder* r = outside_call()) r->key_up(k);
  const call_depth in(depth_);
  int dir = direction_of(k);
  if (dir >= 0) held_[dir] = false;
}

void front_end::key_down(key k, bool repeat) {
  if (session_recorder* r = outside_call()) r->key_down(k, repeat);
  const call_depth in(depth_);
  forget_scene_if_changed();
  if (k == key::fullscreen) {
    if (!repeat) fullscreen_request_ = !fullscreen_request_;
    return;
  }
  if (ad_on_show()) {
    // Nothing reaches the game under the ad; Esc closes it once its close button shows.
    if (k == key::escape && !repeat)
      if (ui_rect c = ads_->close_button(); c.w > 0) ads_->press(c.center());
    return;
  }
  if (quit_question_) {
    if (repeat) return;
    if (k == key::enter) quit_ = true;
    if (k == key::escape) quit_question_ = false;
    return;
  }
  if (help_) {
    if (!repeat && (k == key::escape || k == key::f1 || k == key::question || k == key::enter))
      help_ = false;
    return;
  }
  int dir = direction_of(k);
  // While typing, letters and "?" belong to the field.
  bool typing = focus_ && (is_letter(k) || k == key::question || k == key::space);
  if (dir >= 0 && !typing) {
    // Off play the arrows move the focus between the buttons on top; in play they run.
    if (!steering() && !top_panel_buttons(true).empty()) {
      move_focus(dir);
      return;
    }
    held_[dir] = true;
    return;
  }
  if (k == key::backspace && focus_) {
    if (auto* f = focus_->get_component<input_field>(); f && f->interactable && !f->text.empty()) {
      std::string t = f->text;
      std::size_t cut = t.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80)
        --cut;  // whole UTF-8 letters
      f->set_text(t.substr(0, cut));
    }
    return;
  }
  if (repeat || typing) return;
  if (k == key::f1 || k == key::question) {
    // In play the game's own pause holds time while the player reads.
    // The help is no chance for an ad: the pause under it shows none.
    if (scene_object* pause = play_button("pause")) {
      if (ads_) ads_->hold_interstitials(true);
      eng_.click(*pause);
      if (ads_) ads_->hold_interstitials(false);
    }
    help_ = true;
  } else if (k == key::escape) {
    if (scene_object* back = topmost_button(back_words))
      eng_.click(*back);
    else if (scene_object* pause = play_button("pause"))
      eng_.click(*pause);
    else if (at_main_menu())
      quit_question_ = true;
  } else if (k == key::enter) {
    if (focus_) {
      focus(nullptr);
      return;
    }
    // The focused button when the keys have moved the focus, else the dialog's default answer.
    if (keys_focus_ && keep_focus()) {
      if (focus_button_->get_component<input_field>())
        focus(focus_button_);  // Enter on a name field types into it (Enter again ends that)
      else
        eng_.click(*focus_button_);
    } else if (scene_object* ok = topmost_button(default_words)) {
      eng_.click(*ok);
    }
  } else if (k == key::space || k == key::e) {
    if (scene_object* pick = play_button("PickBtn")) eng_.click(*pick);
  } else if (k >= key::digit1 && k <= key::digit5) {
    int n = static_cast<int>(k) - static_cast<int>(key::digit1) + 1;
    if (scene_object* skill = play_button("Skill" + std::to_string(n))) eng_.click(*skill);
  }
}

// ---- game controllers

key front_end::key_for(pad_button b) const {
  switch (b) {
    case pad_button::a:
      // A presses what the focus is on (or a dialog's default) off play, and picks in play.
      return topmost_button(default_words) || (!steering() && !top_panel_buttons(true).empty())
                 ? key::enter
                 : key::space;
    case pad_button::b:
      return key::escape;
    case pad_button::x:
      return key::digit1;
    case pad_button::y:
      return key::digit2;
    case pad_button::left_shoulder:
      return key::digit3;
    case pad_button::right_shoulder:
      return key::digit4;
    case pad_button::back:
      return key::digit5;
    case pad_button::dpad_up:
      return key::up;
    case pad_button::dpad_down:
      return key::down;
    case pad_button::dpad_left:
      return key::left;
    case pad_button::dpad_right:
      return key::right;
    case pad_button::start:
      break;
  }
  return key::other;
}

void front_end::pad_down(pad_button b) {
  if (session_recorder* r = outside_call()) r->pad_down(b);
  const call_depth in(depth_);
  if (b == pad_button::start) {
    // Start pauses a level and resumes it; elsewhere it does nothing (it never quits the game).
    if (scene_object* pause = play_button("pause")) {
      eng_.click(*pause);
    } else if (scene_object* back = topmost_button(back_words); back && !at_main_menu()) {
      eng_.click(*back);
    }
    return;
  }
  const key k = key_for(b);
  if (b == pad_button::a && k == key::enter && !ad_on_show()) {
    keys_focus_ = true;  // a pad in hand: the ring shows what A presses
    // A pad has no letters: A on an empty name field offers a name the keys can still change.
    if (keep_focus())
      if (auto* f = focus_button_->get_component<input_field>(); f && f->text.empty()) {
        f->set_text("Cheetah");
        return;
      }
  }
  pad_held_[static_cast<std::size_t>(b)] = k;
  key_down(k);
}

void front_end::pad_up(pad_button b) {
  if (session_recorder* r = outside_call()) r->pad_up(b);
  const call_depth in(depth_);
  key& k = pad_held_[static_cast<std::size_t>(b)];
  if (k != key::other) key_up(k);
  k = key::other;
}

void front_end::pad_stick(float x, float y) {
  if (session_recorder* r = outside_call()) r->pad_stick(x, y);
  const call_depth in(depth_);
  // Past a third of its reach the stick holds the direction's key, as an arrow held down would.
  constexpr float dead = 0.35F;
  const std::array<bool, 4> want{x<-dead, x> dead, y > dead, y < -dead};
  const std::array<key, 4> keys{key::left, key::right, key::down, key::up};
  for (std::size_t d = 0; d < 4; ++d) {
    if (want[d] == stick_held_[d]) continue;
    stick_held_[d] = want[d];
    if (want[d])
      key_down(keys[d]);
    else
      key_up(keys[d]);
  }
}

}  // namespace prowl
