#include "app/check_layout.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "screen/ui_fonts.h"
#include "screen/ui_layout.h"

namespace prowl {

namespace {

// Average advance and line height of the interface font, in font sizes, rounded up.
constexpr float advance_per_size = 0.52F;
constexpr float line_per_size = 1.2F;
// Slack for rectangles that only touch.
constexpr float touch_slack = 1.0F;

// The object is borrowed from the scene. The rectangle is a snapshot for the canvas in force when
// it was collected, so the list must be built again after the canvas changes.
struct node {
  const scene_object* object;
  ui_rect rect;
};

// Parents go in before their children and siblings keep their order. The checks rely on this, as
// they take a later node as lying over an earlier one. A destroyed object drops out with its
// subtree; one without a rect_transform is left out, but its children are still visited.
void collect_all(const scene_object* o, std::vector<node>& out) {
  if (o->destroyed()) return;
  if (auto* rt = o->get_component<rect_transform>()) out.push_back({o, rt->screen_rect()});
  for (const scene_object* c : o->children()) collect_all(c, out);
}

// The rectangles must share more than touch_slack on both axes. With `a` at x 0 and 100 wide, `b`
// at x 99 gives 99 + 1 < 100, which is false, so an overlap of one unit does not count.
bool overlap(const ui_rect& a, const ui_rect& b) {
  return a.x + touch_slack < b.x + b.w && b.x + touch_slack < a.x + a.w &&
         a.y + touch_slack < b.y + b.h && b.y + touch_slack < a.y + a.h;
}

bool full_canvas(const ui_rect& r, const canvas_frame& canvas) {
  return r.x <= 0 && r.y <= 0 && r.x + r.w >= canvas.size.x && r.y + r.h >= canvas.size.y;
}

bool inside(const ui_rect& in, const ui_rect& out) {
  return in.x >= out.x - touch_slack && in.y >= out.y - touch_slack &&
         in.x + in.w <= out.x + out.w + touch_slack && in.y + in.h <= out.y + out.h + touch_slack;
}

bool is_ancestor(const scene_object* a, const scene_object* o) {
  for (const scene_object* p = o ? o->parent() : nullptr; p; p = p->parent())
    if (p == a) return true;
  return false;
}

bool pressable(const scene_object& o) {
  auto* b = o.get_component<button>();
  auto* f = o.get_component<input_field>();
  return (b && b->enabled()) || (f && f->enabled());
}

const bar_image* touch_image(const scene_object& o) {
  auto* img = o.get_component<bar_image>();
  return img && img->enabled() && img->raycast_target ? img : nullptr;
}

// Takes touches when shown: what the shared hit test counts, without the active check.
bool takes_touches(const scene_object& o) {
  if (touch_image(o) || pressable(o)) return true;
  // An enabled component of a kind not excluded here counts as taking touches. A new component
  // type that only draws or plays must join the list, or it is reported as covering the controls
  // below it.
  for (const auto& c : o.components()) {
    const component* p = c.get();
    if (c->enabled() && !dynamic_cast<const rect_transform*>(p) &&
        !dynamic_cast<const text_label*>(p) && !dynamic_cast<const bar_image*>(p) &&
        !dynamic_cast<const button*>(p) && !dynamic_cast<const input_field*>(p) &&
        !dynamic_cast<const audio_source*>(p))
      return true;
  }
  return false;
}

// A lock overlay: an image that takes touches, without a button of its own, laid over its
// button's whole rectangle. It is meant to take the button's touches.
bool lock_overlay(const node& n, const std::vector<node>& all) {
  const scene_object* b = n.object->parent();
  if (!b || !b->get_component<button>() || n.object->get_component<button>() ||
      !touch_image(*n.object))
    return false;
  // The parent's rectangle comes from the list. A parent without a rect_transform is not in it,
  // and the child then does not count as a lock.
  for (const node& m : all)
    if (m.object == b) return inside(m.rect, n.rect);
  return false;
}

bool readable(const scene_object& o) {
  auto* t = o.get_component<text_label>();
  return t && t->enabled() && !t->text.empty();
}

// Where a label's words are drawn: their measured size, centred in its rect (a wide rect around
// short words leaves room that nothing should be faulted for).
ui_rect text_extent(const scene_object& o, const ui_rect& r) {
  auto* t = o.get_component<text_label>();
  vec2 need = shipped_text_size(o.owner().eng().content_dir(), t->text, t->font_size, r.w);
  const float w = std::min(need.x, r.w), h = std::min(need.y, r.h);
  return {r.x + (r.w - w) * 0.5F, r.y + (r.h - h) * 0.5F, w, h};
}

// A caption a lock overlay would hide: a word, not a number or a skill's "S1" under its icon.
bool worded(const std::string& text) {
  return std::count_if(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); }) >=
         2;
}

// A picture or card that hides what lies under it (not a touch area, a bar or an underline).
bool card(const scene_object& o) {
  auto* img = o.get_component<bar_image>();
  if (!img || !img->enabled()) return false;
  using enum image_sprite;
  const image_sprite s = img->sprite;
  return s == toast || s == plate || s == row || s == panel || s == button;
}

bool related(const scene_object* a, const scene_object* b) {
  return a == b || is_ancestor(a, b) || is_ancestor(b, a);
}

bool drawn(const scene_object& o) {
  if (readable(o) || pressable(o)) return true;
  auto* img = o.get_component<bar_image>();
  return img && img->enabled();
}

class layout_state {
 public:
  layout_state(const std::vector<node>& all, const std::set<const scene_object*>& overlays,
               std::set<const scene_object*> opened, const canvas_frame& canvas)
      : all_(all), overlays_(overlays), opened_(std::move(opened)), canvas_(canvas) {}

  // Overlays show only where the state opens them; everything else as the data has it.
  bool shown(const scene_object* o) const {
    // One closed link on the way to the root hides the object. Being in opened_ overrides both an
    // inactive flag and the overlay rule, so the opened set must hold the ancestors too, as
    // open_path() builds it.
    for (; o; o = o->parent()) {
      const bool open = opened_.count(o) > 0;
      if (!open && (!o->active_self() || overlays_.count(o))) return false;
    }
    return true;
  }

  // A dialog: an image that takes touches and holds controls of its own that show with it.
  bool dialog(std::size_t i) const {
    if (!touch_image(*all_[i].object)) return false;
    for (std::size_t j = i + 1; j < all_.size(); ++j)
      if (is_ancestor(all_[i].object, all_[j].object) && shown(all_[j].object) &&
          pressable(*all_[j].object))
        return true;
    return false;
  }

  // A screen or a dialog drawn over the control hides it on purpose, with all it holds.
  bool under_screen(std::size_t i) const {
    for (std::size_t j = i + 1; j < all_.size(); ++j) {
      const node& m = all_[j];
      if (!shown(m.object) || !touch_image(*m.object) || pressable(*m.object) ||
          is_ancestor(m.object, all_[i].object) || !overlap(all_[i].rect, m.rect))
        continue;
      // A partial image that holds no shown control hides nothing on purpose, so the search goes
      // on and check() can report it as a cover.
      if (full_canvas(m.rect, canvas_) || dialog(j)) return true;
    }
    return false;
  }

  // Words the player reads are crossed by no control and no other words: a button over a caption
  // or a note over a title hides what it covers.
  void check_text(std::size_t i, const std::string& where, std::vector<std::string>& out) const {
    const node& n = all_[i];
    const ui_rect words = text_extent(*n.object, n.rect);
    for (std::size_t j = 0; j < all_.size(); ++j) {
      const node& m = all_[j];
      if (j == i || !shown(m.object) || related(n.object, m.object) || under_screen(j)) continue;
      if (pressable(*m.object) && overlap(words, m.rect)) {
        out.push_back(where + ": its words lie under the control " + m.object->path());
      } else if (j > i && readable(*m.object) && !pressable(*n.object) &&
                 overlap(words, text_extent(*m.object, m.rect))) {
        out.push_back(where + ": its words cross those of " + m.object->path());
      } else if (j > i && !pressable(*n.object) && card(*m.object) && overlap(words, m.rect)) {
        out.push_back(where + ": its words lie under " + m.object->path() + ", drawn over them");
      }
    }
  }

  // `texts`: also look for words under controls and crossing words. Two overlays opened together
  // can show what never shows at once (two days of quests), so those states skip it.
  void check(const std::string& label, std::vector<std::string>& out, bool texts = true) const {
    const ui_rect strip = banner_strip(canvas_);
    const ui_rect safe = canvas_.safe_rect();
    for (std::size_t i = 0; i < all_.size(); ++i) {
      const node& n = all_[i];
      if (!shown(n.object)) continue;
      const std::string where = label + ": " + n.object->path();
      if (drawn(*n.object) && !full_canvas(n.rect, canvas_) && overlap(n.rect, strip))
        out.push_back(where + (pressable(*n.object) ? ": pressed" : ": drawn") +
                      " under the banner strip along the top");
      if (auto* img = n.object->get_component<bar_image>();
          img && img->enabled() && n.rect.w >= canvas_reference_size.x - touch_slack &&
          n.rect.h >= canvas_reference_size.y - touch_slack && !full_canvas(n.rect, canvas_))
        out.push_back(where + ": a full-screen layer that leaves the screen's edges uncovered");
      if ((pressable(*n.object) || readable(*n.object)) && !inside(n.rect, canvas_.rect()))
        out.push_back(where + ": reaches past the edge of the screen");
      else if (pressable(*n.object) && !inside(n.rect, safe))
        out.push_back(where + ": lies in the margin a phone's notch or rounded corner takes");
      if (readable(*n.object)) {
        auto* t = n.object->get_component<text_label>();
        vec2 need = shipped_text_size(n.object->owner().eng().content_dir(), t->text, t->font_size,
                                      n.rect.w);
        if (need.x > n.rect.w + touch_slack || need.y > n.rect.h + touch_slack) {
          std::ostringstream s;
          s << where << ": the text \"" << t->text << "\" needs about " << static_cast<int>(need.x)
            << "x" << static_cast<int>(need.y) << " and its rect is " << static_cast<int>(n.rect.w)
            << "x" << static_cast<int>(n.rect.h);
          out.push_back(s.str());
        }
      }
      if (texts && readable(*n.object) && !under_screen(i)) check_text(i, where, out);
      if (!pressable(*n.object) || under_screen(i)) continue;
      for (std::size_t j = i + 1; j < all_.size(); ++j) {
        const node& m = all_[j];
        if (!shown(m.object) || !takes_touches(*m.object) || !overlap(n.rect, m.rect)) continue;
        if (lock_overlay(m, all_)) {
          // A lock is meant to take the touch, but drawn over a word it hides what is locked.
          if (m.object->parent() == n.object && readable(*n.object) &&
              worded(n.object->get_component<text_label>()->text))
            out.push_back(where + ": its caption \"" + n.object->get_component<text_label>()->text +
                          "\" lies under the lock " + m.object->path());
          continue;
        }
        out.push_back(where + ": covered by " + m.object->path() + ", which takes its touches");
      }
    }
  }

 private:
  const std::vector<node>& all_;
  const std::set<const scene_object*>& overlays_;
  std::set<const scene_object*> opened_;
  canvas_frame canvas_;
};

// Shows `o` and every ancestor.
std::set<const scene_object*> open_path(const scene_object* o,
                                        std::set<const scene_object*> with = {}) {
  // The ancestors go in because shown() stops at the first closed one. Passing an earlier result
  // as `with` opens two overlays in one state.
  for (; o; o = o->parent()) with.insert(o);
  return with;
}

}  // namespace

// Wraps word by word, counting each byte as one letter of average width. At size 20 a letter is
// 10.4 wide, so "hello world" needs 52 + 10.4 + 52 = 114.4. At a wrap width of 100 it takes two
// lines, 52 wide and 2 * 20 * 1.2 = 48 high. Empty text gives width 0 and one line.
vec2 estimated_text_size(const std::string& text, float font_size, float wrap_width) {
  const float advance = font_size * advance_per_size;
  float widest = 0, line = 0;
  int lines = 1;
  std::istringstream words(text);
  std::string w;
  while (words >> w) {
    const float ww = static_cast<float>(w.size()) * advance;
    const float with_space = line > 0 ? line + advance + ww : ww;
    // The first word of a line stays whole, so a word wider than the wrap width pushes `widest`
    // past it, and check() then reports the text.
    if (line > 0 && with_space > wrap_width) {
      ++lines;
      line = ww;
    } else {
      line = with_space;
    }
    widest = std::max(widest, line);
  }
  return {widest, static_cast<float>(lines) * font_size * line_per_size};
}

namespace {

// Every screen state on the engine's canvas as it is now.
std::vector<std::string> check_layout_on(const scene& s, const std::string& label) {
  const canvas_frame canvas = s.eng().canvas();
  std::vector<node> all;
  for (const scene_object* r : s.roots()) collect_all(r, all);
  // Overlays are the screens, dialogs, panels and splashes: images that take touches, are no
  // button and no button's lock. The opening or a welcome dialog shown at load would otherwise
  // hide every screen under it.
  std::vector<const scene_object*> hidden, overlays;
  std::set<const scene_object*> overlay_set;
  for (const node& n : all) {
    const scene_object* p = n.object->parent();
    const bool overlay = touch_image(*n.object) && !n.object->get_component<button>() &&
                         !(p && p->get_component<button>());
    if (overlay) {
      overlays.push_back(n.object);
      overlay_set.insert(n.object);
    } else if (!n.object->active_self()) {
      hidden.push_back(n.object);
    }
  }
  std::vector<std::string> out;
  layout_state(all, overlay_set, {}, canvas).check(label, out);
  for (const scene_object* h : hidden)
    layout_state(all, overlay_set, open_path(h), canvas).check(label, out);
  for (std::size_t a = 0; a < overlays.size(); ++a) {
    layout_state(all, overlay_set, open_path(overlays[a]), canvas).check(label, out);
    for (std::size_t b = a + 1; b < overlays.size(); ++b)
      if (!is_ancestor(overlays[a], overlays[b]) && !is_ancestor(overlays[b], overlays[a]))
        layout_state(all, overlay_set, open_path(overlays[b], open_path(overlays[a])), canvas)
            .check(label, out, false);
  }
  return out;
}

}  // namespace

std::vector<std::string> check_layout(const scene& s, const std::string& label) {
  // One line per fault, in the order found, naming the screens it shows on.
  std::vector<std::pair<std::string, std::string>> faults;  // fault, the screens
  const canvas_frame before = s.eng().canvas();
  for (const screen_shape& shape : checked_screens) {
    s.eng().set_canvas(canvas_frame::for_screen(shape.width, shape.height));
    const std::string name = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    for (const std::string& f : check_layout_on(s, label)) {
      auto it =
          std::find_if(faults.begin(), faults.end(), [&](const auto& e) { return e.first == f; });
      // Several states at one shape can give the same fault. If the current shape is already
      // noted, it is the last name in the string, so looking at the end is enough to add it once.
      if (it == faults.end())
        faults.emplace_back(f, name);
      else if (!it->second.ends_with(name))
        it->second += ", " + name;
    }
  }
  s.eng().set_canvas(before);
  std::vector<std::string> out;
  out.reserve(faults.size());
  for (const auto& [f, screens] : faults) out.push_back(f + " (at " + screens + ")");
  return out;
}

vec2 shipped_text_size(const std::filesystem::path& content_dir, const std::string& text,
                       float font_size, float wrap_width) {
  // Every screen state measures the same labels again: faces and sizes are kept.
  static std::map<std::filesystem::path, interface_fonts> faces;
  static std::map<std::tuple<std::filesystem::path, std::string, float, float>, vec2> sizes;
  // Finding the folder looks at the disk: once per content folder.
  static std::map<std::filesystem::path, std::filesystem::path> folders;
  auto folder = folders.find(content_dir);
  if (folder == folders.end())
    folder = folders.emplace(content_dir, interface_fonts::folder_for(content_dir)).first;
  const std::filesystem::path& dir = folder->second;
  // The key uses the font folder and not the content folder, so content folders that resolve to
  // the same fonts share their measurements.
  auto key = std::make_tuple(dir, text, font_size, wrap_width);
  if (auto at = sizes.find(key); at != sizes.end()) return at->second;
  auto face = faces.find(dir);
  if (face == faces.end()) {
    std::string why;
    face = faces.emplace(dir, interface_fonts::load(dir, why)).first;
  }
  vec2 need = estimated_text_size(text, font_size, wrap_width);
  if (const text_font* f = face->second.for_label(text, font_size)) {
    text_font::extent e = f->measure(text, font_size, wrap_width);
    need = {e.w, e.h};
  }
  sizes.emplace(std::move(key), need);
  return need;
}

}  // namespace prowl
