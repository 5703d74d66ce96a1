#include "frontend/ui_paint.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/minimap.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/terrain.h"
#include "screen/ui_layout.h"

namespace prowl {

bool paint_cmd::operator==(const paint_cmd& o) const {
  const auto same = [](const ui_color& a, const ui_color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  return what == o.what && rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w &&
         rect.h == o.rect.h && same(fill, o.fill) && same(edge, o.edge) && radius == o.radius &&
         edge_width == o.edge_width && shadow == o.shadow && gloss == o.gloss && sweep == o.sweep &&
         name == o.name && size == o.size && font == o.font && one_line == o.one_line &&
         image_size == o.image_size && pixels == o.pixels;
}

// ---- motion ---------------------------------------------------------------------------------

void ui_motion::begin_frame(const engine& eng) {
  const void* now_scene = eng.has_scene() ? &eng.active_scene() : nullptr;
  if (now_scene != scene_) {
    scene_ = now_scene;
    seen_.clear();
    counters_.clear();
    pressed_since_.clear();
  }
  uint64_t f = eng.frame_count();
  continuous_ = painted_ && (f == frame_ || f == frame_ + 1);
  painted_ = true;
  frame_ = f;
  now_ = eng.unscaled_time();
}

bool ui_motion::just_shown(const scene_object& o) {
  sighting& s = seen_[&o];
  if (!s.drawn || s.frame != frame_) {
    bool was_on_last_frame = s.drawn && (s.frame == frame_ || s.frame + 1 == frame_);
    s.fresh = continuous_ && !was_on_last_frame;
    // Without the frames between, it counts as long settled.
    if (s.fresh)
      s.since = now_;
    else if (!was_on_last_frame)
      s.since = now_ - 1e6;
    s.frame = frame_;
    s.drawn = true;
  }
  return s.fresh;
}

float ui_motion::shown_for(const scene_object& o) {
  just_shown(o);
  return static_cast<float>(std::min(now_ - seen_[&o].since, 1e6));
}

float ui_motion::appear(const scene_object& o) {
  just_shown(o);
  double t = (now_ - seen_[&o].since) / panel_in_seconds;
  return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

namespace {

// A label that is one whole number (digits with optional thousands commas), as a value.
bool whole_number(const std::string& s, long long& v) {
  std::string digits;
  for (char c : s) {
    if (c == ',') continue;
    if (c < '0' || c > '9') return false;
    digits += c;
  }
  if (digits.empty() || digits.size() > 15) return false;
  std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return true;
}

float ease_out(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

}  // namespace

std::string ui_motion::rolling(const scene_object& o, const std::string& text, float delay) {
  long long v = 0;
  if (!whole_number(text, v)) {
    counters_.erase(&o);
    return text;
  }
  if (just_shown(o)) counters_.erase(&o);
  auto [it, fresh] = counters_.try_emplace(&o);
  counter& c = it->second;
  if (fresh) {
    // A delayed counter starts from zero (reward rows count up); others show their first value.
    c.from = delay > 0 && continuous_ ? 0 : v;
    c.to = v;
    c.since = now_ + delay;
  } else if (v != c.to && !continuous_) {
    c.from = c.to = v;
  } else if (v != c.to) {
    long long at = 0;
    whole_number(c.shown, at);
    c.from = at;
    c.to = v;
    c.since = now_;
  }
  float t = static_cast<float>(std::clamp((now_ - c.since) / counter_seconds, 0.0, 1.0));
  auto shown = static_cast<long long>(
      std::llround(static_cast<double>(c.from) +
                   static_cast<double>(c.to - c.from) * static_cast<double>(ease_out(t))));
  c.shown = std::to_string(shown);
  return c.shown;
}

float ui_motion::squash(const scene_object& o, bool pressed_now) {
  if (!pressed_now) {
    pressed_since_.erase(&o);
    return 0;
  }
  auto [it, fresh] = pressed_since_.try_emplace(&o, now_);
  (void)fresh;
  // Real time would also do, but game time keeps a paused frame still.
  return static_cast<float>(std::clamp((now_ - it->second) / squash_seconds, 0.0, 1.0));
}

namespace {

// Reward rows count up one after the other, in the turn their labels say.
float count_delay(const text_label& label) {
  return label.count_order > 0
             ? ui_motion::panel_in_seconds +
                   static_cast<float>(label.count_order - 1) * ui_motion::reward_step_seconds
             : 0;
}

// Drawn round: a skill button or a level's medallion.
bool round_button(const scene_object& o) {
  auto* b = o.get_component<button>();
  return b && b->shape != button_shape::face;
}

bool invisible_sprite(image_sprite s) {
  using enum image_sprite;
  return s == touch || s == none || s == transparent || s == clear;
}

ui_color tint(vec3 c, float a = 1) { return {c.x, c.y, c.z, a}; }

bool full_screen(const ui_rect& r) { return r.w >= 1900 && r.h >= 1060; }

ui_rect inset(ui_rect r, float d) { return {r.x + d, r.y + d, r.w - 2 * d, r.h - 2 * d}; }

ui_rect scaled(ui_rect r, float s) {
  return {r.x + r.w * (1 - s) * 0.5F, r.y + r.h * (1 - s) * 0.5F, r.w * s, r.h * s};
}

struct painter_ctx {
  const engine& eng;
  const interface_fonts& fonts;
  const ui_pointer_state& pointer;
  ui_motion& motion;
  std::vector<paint_cmd>& out;
  float alpha = 1;  // the fade of the panel being drawn

  void box(ui_rect r, ui_color fill, float radius, ui_color edge = {0, 0, 0, 0},
           float edge_width = 0, float shadow = 0, float gloss = 0) {
    paint_cmd c;
    c.rect = r;
    c.fill = with_alpha(fill, fill.a * alpha);
    c.edge = with_alpha(edge, edge.a * alpha);
    c.radius = std::min(radius, std::min(r.w, r.h) * 0.5F);
    c.edge_width = edge_width;
    c.shadow = shadow;
    c.gloss = gloss;
    out.push_back(std::move(c));
  }
  void icon(ui_rect r, const std::string& name, ui_color tint_c = {1, 1, 1, 1}) {
    paint_cmd c;
    c.what = paint_cmd::kind::icon;
    c.rect = r;
    c.fill = with_alpha(tint_c, tint_c.a * alpha);
    c.name = name;
    out.push_back(std::move(c));
  }
  // Text centred in its box, with a soft shadow below it.
  // face_size: the size that chooses the face, when the size was grown from it already.
  void text(ui_rect r, const std::string& s, float size, ui_color color, bool shadow = true,
            bool one_line = false, float face_size = 0) {
    if (s.empty()) return;
    const text_font* f = fonts.for_label(s, face_size > 0 ? face_size : size);
    paint_cmd c;
    c.what = paint_cmd::kind::text;
    c.one_line = one_line;
    c.name = s;
    c.size = grown_font_size(f, s, size, eng.graphics().text_scale, r.w, r.h, one_line);
    c.font = f;
    if (shadow) {
      c.rect = {r.x, r.y - 2.5F, r.w, r.h};
      c.fill = with_alpha(palette::text_shadow, palette::text_shadow.a * color.a * alpha);
      out.push_back(c);
    }
    c.rect = r;
    c.fill = with_alpha(color, color.a * alpha);
    out.push_back(std::move(c));
  }
  // Width of the text set in lines no wider than max_w (0: only its own line breaks).
  float text_width(const std::string& s, float size, float max_w, float face_size = 0) const {
    const text_font* f = fonts.for_label(s, face_size > 0 ? face_size : size);
    return f ? f->measure(s, size, max_w).w : 0;
  }
  // An icon before a label, the two centred together in the box.
  void icon_and_text(ui_rect r, const std::string& icon_name, const std::string& s, float size,
                     ui_color color) {
    float side = std::min(r.h, size * 1.3F), gap = spacing::xs;
    // Beside an icon the text keeps to one line, shrunk when the box is too narrow for it.
    float room = std::max(r.w - side - gap, 1.0F);
    // Larger text grows into the room beside the icon, which keeps its size (a tenth of the room
    // kept clear, so the words stay off the box's edges).
    const float face = size;
    if (!s.empty())
      size = grown_font_size(fonts.for_label(s, face), s, face, eng.graphics().text_scale,
                             room * 0.9F, r.h * 0.8F, true);
    float tw = std::min(text_width(s, size, 0, face), room);
    float group = side + (s.empty() ? 0 : gap + tw);
    float x = r.x + std::max((r.w - group) * 0.5F, 0.0F);
    icon({x, r.y + (r.h - side) * 0.5F, side, side}, icon_name);
    if (!s.empty()) text({x + side + gap, r.y, tw + 2, r.h}, s, size, color, true, true, face);
  }
  bool pressed(const scene_object& o) const {
    return std::find(pointer.pressed.begin(), pointer.pressed.end(), &o) != pointer.pressed.end();
  }
};

// A dialog whose contents bring their own card (the gift's backdrop) needs none drawn for it.
bool has_own_card(const scene_object& panel_obj) {
  for (const scene_object* c : panel_obj.children())
    if (auto* img = c->get_component<bar_image>(); img && img->sprite == image_sprite::chest_bg)
      return true;
  return false;
}

// The rectangle around the shown children of a full-screen dialog: its card, kept inside the
// canvas and below the banner's strip.
// Anchored to an edge or a corner of the screen rather than to the middle.
bool on_screen_edge(const rect_transform& rt) {
  return rt.anchor_max || rt.anchor.x != 0.5F || rt.anchor.y != 0.5F;
}

ui_rect card_around(const scene_object& panel_obj, const canvas_frame& canvas) {
  float x0 = 1e9F, y0 = 1e9F, x1 = -1e9F, y1 = -1e9F;
  for (const scene_object* c : panel_obj.children()) {
    if (!c->active_self() || c->destroyed()) continue;
    auto* rt = c->get_component<rect_transform>();
    if (!rt) continue;
    ui_rect r = rt->screen_rect();
    // Close, Back and More, and whatever keeps to the screen's edges, float over the dimmed
    // ground, not on the card.
    const auto* b = c->get_component<button>();
    if (full_screen(r) || (b && b->floats) || on_screen_edge(*rt)) continue;
    x0 = std::min(x0, r.x);
    y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.w);
    y1 = std::max(y1, r.y + r.h);
  }
  if (x1 < x0) return {canvas.size.x * 0.5F - 400, canvas.size.y * 0.5F - 300, 800, 600};
  const float pad = spacing::xl;
  const ui_rect strip = banner_strip(canvas);
  // Centred on the screen, as a dialog is, however its contents lean.
  const float mid = canvas.size.x * 0.5F, half = std::max(mid - x0, x1 - mid);
  x0 = std::max(mid - half - pad, 0.0F);
  x1 = mid + half;
  y0 = std::max(y0 - pad, 0.0F);
  x1 = std::min(x1 + pad, canvas.size.x);
  y1 = std::min(y1 + pad, strip.y - spacing::s);
  return {x0, y0, std::max(x1 - x0, 0.0F), std::max(y1 - y0, 0.0F)};
}

// The ground of the active environment, darker beyond the play area, with the play area's edge
// drawn where it crosses the map.
void draw_minimap_ground(painter_ctx& p, const ui_rect& r, vec3 centre, float per_unit) {
  terrain::biome biome = terrain::biome::desert;
  for (component* c : p.eng.active_scene().components())
    if (auto* v = dynamic_cast<visual*>(c);
        v && !v->destroyed() && v->is_active_and_enabled() && v->shape == "terrain") {
      biome = terrain::biome_of(v->material.empty() ? v->object().name() : v->material);
      break;
    }
  // A small image drawn filtered, so the ground's patches blend into each other instead of
  // showing as cells. Texels past the round frame are clear and the rim's partly covered; they
  // keep the ground's colour so the filtering brings no dark fringe in.
  paint_cmd img;
  img.what = paint_cmd::kind::image;
  img.rect = r;
  img.fill = {1, 1, 1, 0.95F * p.alpha};
  img.image_size = minimap_texels;
  img.pixels.resize(static_cast<std::size_t>(minimap_texels) * minimap_texels * 4);
  const float texel = r.w / minimap_texels, half = r.w * 0.5F;
  auto to_byte = [](float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255));
  };
  uint8_t* px = img.pixels.data();
  for (int j = 0; j < minimap_texels; ++j)
    for (int i = 0; i < minimap_texels; ++i, px += 4) {
      const float dx = (static_cast<float>(i) + 0.5F) * texel - half,
                  dy = half - (static_cast<float>(j) + 0.5F) * texel;
      const float wx = centre.x + dx / per_unit, wz = centre.z + dy / per_unit;
      vec3 g = terrain::ground_color(biome, wx, wz) * 0.8F;
      if (!terrain::play_area.contains(wx, wz)) g = g * 0.6F;
      const float cover =
          std::clamp(0.5F + (half - std::sqrt(dx * dx + dy * dy)) / texel, 0.0F, 1.0F);
      px[0] = to_byte(g.x);
      px[1] = to_byte(g.y);
      px[2] = to_byte(g.z);
      px[3] = to_byte(cover);
    }
  p.out.push_back(std::move(img));
  // The play area's edge: its sides run north-south and east-west, so each is one thin line,
  // cut to the chord of the round map it crosses.
  const auto& a = terrain::play_area;
  const float lw = std::max(r.w / 160.0F, 1.5F), rad = half - lw;
  const ui_color edge{1, 0.95F, 0.7F, 0.9F * p.alpha};
  const vec2 mid = r.center();
  auto to_map = [&](float wx, float wz) {
    return vec2{mid.x + (wx - centre.x) * per_unit, mid.y + (wz - centre.z) * per_unit};
  };
  const vec2 lo = to_map(a.x0, a.z0), hi = to_map(a.x1, a.z1);
  for (float x : {lo.x, hi.x}) {  // west and east sides
    const float off = x - mid.x;
    if (std::abs(off) >= rad) continue;
    const float chord = std::sqrt(rad * rad - off * off);
    const float y0 = std::max(lo.y, mid.y - chord), y1 = std::min(hi.y, mid.y + chord);
    if (y1 > y0) p.box({x - lw, y0, lw * 2, y1 - y0}, edge, lw);
  }
  for (float y : {lo.y, hi.y}) {  // south and north sides
    const float off = y - mid.y;
    if (std::abs(off) >= rad) continue;
    const float chord = std::sqrt(rad * rad - off * off);
    const float x0 = std::max(lo.x, mid.x - chord), x1 = std::min(hi.x, mid.x + chord);
    if (x1 > x0) p.box({x0, y - lw, x1 - x0, lw * 2}, edge, lw);
  }
}

void draw_minimap(painter_ctx& p, const ui_rect& r) {
  p.box(inset(r, -6), palette::panel, r.w * 0.5F, palette::panel_edge, border_width, shadow_blur);
  const scene_object* player = nullptr;
  for (const auto& o : p.eng.active_scene().objects())
    if (!o->destroyed() && o->active_in_hierarchy() && o->compare_tag("Player")) {
      player = o.get();
      break;
    }
  // North up, the player at the centre, 80 world units across, inside the round frame.
  vec3 centre = player ? player->position() : vec3{};
  float per_unit = r.w / 80.0F, head = std::max(r.w / 9.0F, 14.0F);
  draw_minimap_ground(p, r, centre, per_unit);
  for (component* c : p.eng.active_scene().components()) {
    auto* m = dynamic_cast<minimap_marker*>(c);
    vec3 where;
    if (!m || m->destroyed() || !m->visible() || !m->position(centre, where)) continue;
    vec3 d = where - centre;
    float x = r.x + r.w * 0.5F + d.x * per_unit, y = r.y + r.h * 0.5F + d.z * per_unit;
    float dx = x - r.center().x, dy = y - r.center().y;
    if (dx * dx + dy * dy > r.w * r.w * 0.25F) continue;
    ui_rect at{x - head * 0.5F, y - head * 0.5F, head, head};
    if (m->icon.empty() || m->icon == "dot")
      p.box(scaled(at, 0.55F), tint(m->color), head, {1, 1, 1, 0.9F}, 2);
    else
      p.icon(at, "marker_" + m->icon);
  }
  if (player) {
    ui_rect me{r.center().x - head * 0.6F, r.center().y - head * 0.6F, head * 1.2F, head * 1.2F};
    p.icon(me, "head_cheetah");
  }
}

void draw_button_face(painter_ctx& p, const scene_object& o, const ui_rect& rect,
                      button_look look) {
  float sink = p.motion.squash(o, p.pressed(o));
  ui_rect face = scaled(rect, 1 - (1 - look.squash) * sink);
  face.y -= look.press_depth * sink;
  // The darker lip under the face makes it read as raised.
  ui_rect lip = face;
  lip.y -= 6 * (1 - sink);
  p.box(lip, look.edge, radius::button, {0, 0, 0, 0}, 0, shadow_blur * (1 - sink * 0.7F));
  p.box(face, look.fill, radius::button, look.edge, border_width * 0.75F, 0, 0.18F);
}

void draw_node(painter_ctx& p, const ui_node& n) {
  const scene_object& o = *n.object;
  auto* b = o.get_component<button>();
  bool button_on = b && b->enabled();
  bool disabled = button_on && (!b->interactable || b->dimmed);
  bool pressed = button_on && p.pressed(o);
  bool hovered = button_on && !disabled && p.pointer.hovered == &o;
  auto* img = o.get_component<bar_image>();
  auto* label = o.get_component<text_label>();
  bool label_on = label && label->enabled();
  std::string label_text = label_on ? label->text : "";
  ui_rect r = n.rect;
  bool label_drawn = false;

  using enum image_sprite;
  const image_sprite sprite = img && img->enabled() ? img->sprite : plain;
  if (img && img->enabled() && invisible_sprite(sprite)) {
    // A touch area takes presses and shows nothing.
  } else if (sprite == menu_bg || sprite == intro || sprite == chest_bg) {
    // The world shows behind the menu; the chest dialog dims it.
    if (sprite == chest_bg) {
      // The gift's own card, gold-rimmed, inside its dialog (which dims what lies behind).
      p.box(r, palette::panel, radius::panel, palette::gold, border_width, shadow_blur * 2);
    } else if (sprite == intro) {
      p.box(r, tint(img->color), 0);
    }
  } else if (sprite == panel || sprite == tutorial || sprite == loading) {
    vec3 c = img->color;
    bool black = c.x + c.y + c.z < 0.02F;
    if (sprite == loading || black) {
      p.box(r, tint(c), 0);
    } else if (full_screen(r)) {
      // A dialog: what lies behind is dimmed, edge to edge of any screen, and its contents sit
      // on a card that comes in.
      float t = ease_out(p.motion.appear(o));
      p.box(p.eng.canvas().rect(), with_alpha(palette::dim, palette::dim.a * t), 0);
      ui_rect card = card_around(o, p.eng.canvas());
      // With reduced motion the card only fades in.
      if (!p.eng.graphics().reduced_motion) card.y -= (1 - t) * 40;
      ui_color edge =
          c.x + c.y + c.z > 0.3F ? mix(palette::panel_edge, tint(c), 0.7F) : palette::panel_edge;
      if (!has_own_card(o))
        p.box(card, palette::panel, radius::panel, edge, border_width, shadow_blur * 2);
    } else {
      p.box(r, mix(palette::panel, tint(c), 0.25F), radius::panel, palette::panel_edge,
            border_width, shadow_blur);
    }
  } else if (b && b->shape == button_shape::round) {
    // Round skill buttons with their icon. While one refills (fill below 1) the part still to
    // come is shaded: the lit part grows clockwise from twelve o'clock like a clock's hand.
    button_state st = disabled  ? button_state::disabled
                      : pressed ? button_state::pressed
                      : hovered ? button_state::hover
                                : button_state::normal;
    float side = std::min(r.w, r.h);
    ui_rect round{r.center().x - side * 0.5F, r.center().y - side * 0.5F, side, side};
    if (st == button_state::pressed) round = scaled(round, 0.94F);
    ui_color ground =
        st == button_state::hover ? mix(palette::panel, {1, 1, 1, 1}, 0.12F) : palette::panel;
    p.box(round, ground, side, palette::gold, border_width, shadow_blur);
    p.icon(scaled(round, 0.7F), b->icon,
           disabled ? ui_color{0.6F, 0.6F, 0.6F, 0.7F} : ui_color{1, 1, 1, 1});
    if (img && img->fill() < 1) {
      p.box(round, {0, 0, 0, 0.55F}, side);
      p.out.back().sweep = -(1 - img->fill());
    }
    label_drawn = true;  // the icon says it
  } else if (button_on && b->shape == button_shape::medallion) {
    // Levels are round medallions; the one the player is on wears the gold ring and the paw.
    const bool current = b->current;
    button_state st = disabled  ? button_state::disabled
                      : pressed ? button_state::pressed
                      : hovered ? button_state::hover
                                : button_state::normal;
    button_look look = look_of(current ? button_role::primary : button_role::secondary, st);
    float side = std::min(r.w, r.h);
    ui_rect round{r.center().x - side * 0.5F, r.center().y - side * 0.5F, side, side};
    if (st == button_state::pressed) round = scaled(round, 0.94F);
    p.box(round, look.fill, side, current ? palette::gold : look.edge,
          current ? border_width * 1.5F : border_width, shadow_blur, 0.18F);
    if (current)
      p.icon({round.x + side * 0.62F, round.y + side * 0.62F, side * 0.45F, side * 0.45F}, "paw");
    if (label_on) p.text(round, label_text, label->font_size, look.text);
    label_drawn = true;
  } else if (button_on && (sprite == button || sprite == plain)) {
    button_state st = disabled  ? button_state::disabled
                      : pressed ? button_state::pressed
                      : hovered ? button_state::hover
                                : button_state::normal;
    button_look look = look_of(b->role, st);
    draw_button_face(p, o, r, look);
    float sink = p.motion.squash(o, pressed) * look.press_depth;
    ui_rect text_box{r.x + spacing::s, r.y - sink, r.w - 2 * spacing::s, r.h};
    if (!b->icon.empty()) {
      p.icon_and_text(text_box, b->icon, b->icon_only ? "" : label_text,
                      label_on ? label->font_size : type_scale::body, look.text);
      label_drawn = true;
    } else if (label_on) {
      p.text(text_box, label_text, label->font_size, look.text);
      label_drawn = true;
    }
  } else if (sprite == bar || sprite == bar_bg) {
    // A framed bar: a dark track with a light edge, filled from the left in its own colour.
    p.box(inset(r, -3), palette::track, r.h * 0.5F, palette::track_edge, 3);
    if (sprite == bar) {
      ui_rect f = inset(r, 3);
      f.w *= img->fill();
      if (f.w > 1) p.box(f, tint(img->color), f.h * 0.5F, {0, 0, 0, 0}, 0, 0, 0.3F);
    }
  } else if (sprite == lock) {
    // Over a round skill button or level medallion the shade is round too.
    bool round = o.parent() && round_button(*o.parent());
    ui_rect shade = r;
    if (round) {
      float side = std::min(r.w, r.h);
      shade = {r.center().x - side * 0.5F, r.center().y - side * 0.5F, side, side};
    }
    p.box(shade, {0.03F, 0.05F, 0.08F, 0.62F}, round ? shade.w : radius::button);
    float side = std::min(r.w, r.h) * 0.55F;
    p.icon({r.center().x - side * 0.5F, r.center().y - side * 0.5F, side, side}, "lock");
  } else if ((sprite >= flag1 && sprite <= flag6) || sprite == question) {
    float side = std::min(r.w, r.h * 1.5F);
    ui_rect f{r.center().x - side * 0.5F, r.center().y - side / 3, side, side * 2 / 3};
    if (pressed) f = scaled(f, 0.94F);
    if (hovered) p.box(inset(f, -6), {1, 1, 1, 0.25F}, radius::small);
    p.icon(f, sprite_name(sprite));
  } else if (sprite == coin) {
    p.icon(r, "cash");
  } else if (sprite == chest) {
    p.icon(r, "chest");
  } else if (sprite == tick || sprite == hourglass || sprite == hand || sprite == star ||
             sprite == star_empty) {
    p.icon(r, sprite_name(sprite));
  } else if (sprite == padlock) {
    // A lock badge beside what it locks, with no shade over a caption.
    p.icon(r, "lock");
  } else if (sprite == dot) {
    p.box(r, tint(img->color), r.w, {1, 1, 1, 1}, 3);
  } else if (sprite == env1 || sprite == env2 || sprite == env3) {
    p.box(inset(r, -4), palette::panel, radius::button, palette::panel_edge, border_width,
          shadow_blur);
    p.icon(r, sprite_name(sprite));
  } else if (sprite == stick_base) {
    p.box(r, {1, 1, 1, 0.12F}, r.w, {1, 1, 1, 0.85F}, 6);
  } else if (sprite == stick) {
    p.box(r, {0.96F, 0.96F, 0.96F, 0.92F}, r.w, {0, 0, 0, 0.25F}, 3, shadow_blur, 0.25F);
  } else if (sprite == minimap) {
    draw_minimap(p, r);
  } else if (sprite == hurt) {
    p.box(r, tint(img->color, 0.35F), 0);
  } else if (sprite == underline) {
    p.box({r.x, r.y, r.w, std::max(r.h, 6.0F)}, tint(img->color), 4);
  } else if (sprite == field) {
    // Drawn with its input field below.
  } else if (sprite == row || sprite == toast || sprite == plate) {
    // Rows, toasts and the plates under the play counters: solid cards, so nothing of the
    // world shows through among their words and numbers.
    p.box(r, sprite == toast ? mix(palette::panel, tint(img->color), 0.6F) : palette::panel,
          radius::button, palette::panel_edge, 3, shadow_blur);
  } else if (img && img->enabled()) {
    // Any other image: its own colour, filled from the left; round when its name says so.
    ui_rect f = r;
    f.w *= img->fill();
    const bool round = sprite == circle;
    if (f.w > 0) p.box(f, tint(img->color, disabled ? 0.55F : 1), round ? f.w : radius::small);
  } else if (button_on) {
    draw_button_face(p, o, r,
                     look_of(b->role, disabled ? button_state::disabled : button_state::normal));
  }

  if (auto* f = o.get_component<input_field>(); f && f->enabled()) {
    bool focused = p.pointer.focused == &o;
    p.box(r, focused ? ui_color{1, 1, 0.92F, 1} : ui_color{0.95F, 0.95F, 0.95F, 1}, radius::small,
          focused ? palette::primary : palette::panel_edge, 3);
    std::string shown = f->text + (focused && p.pointer.caret_on ? "|" : "");
    p.text(r, shown, r.h * 0.55F, {0.1F, 0.1F, 0.1F, 1}, false);
  }
  if (label_on && !label_drawn && !label->pop_icon.empty()) {
    // The gift's chest springs open above what it paid: it grows past its size and settles.
    float t = std::min(p.motion.shown_for(o) / ui_motion::chest_seconds, 1.0F);
    float pop = p.eng.graphics().reduced_motion ? 1.0F
                : t < 0.7F                      ? ease_out(t / 0.7F) * 1.12F
                                                : 1.12F - 0.12F * ((t - 0.7F) / 0.3F);
    float side = 130 * pop;
    p.icon({r.center().x - side * 0.5F, r.y + r.h + 62 - side * 0.5F, side, side}, label->pop_icon);
  }
  if (label_on && !label_drawn && !label->caption.empty()) {
    // A caption on the left, its icon and number on the right of the row.
    p.text({r.x, r.y, r.w * 0.45F, r.h}, label->caption, type_scale::body, palette::text_muted);
    r = {r.x + r.w * 0.45F, r.y, r.w * 0.55F, r.h};
  }
  if (label_on && !label_drawn) {
    // A muted value is settled (a skill bought: no price to pay any more).
    ui_color c = label->muted ? palette::text_muted : tint(label->color, disabled ? 0.6F : 1.0F);
    const std::string& icon = label->icon;
    std::string shown = p.motion.rolling(o, label_text, count_delay(*label));
    // A price or count not yet written shows nothing, not a lone coin.
    if (!icon.empty() && !shown.empty())
      p.icon_and_text(r, icon, shown, label->font_size, c);
    else
      p.text(r, shown, label->font_size, c);
  }
}

// The focus ring round the button the keys' focus is on, in the button's own shape: a white ring
// in a dark rim, clear of the face so neither hides the caption.
void draw_focus_ring(painter_ctx& p, const ui_node& n) {
  const scene_object& o = *n.object;
  ui_rect r = n.rect;
  float round = radius::button + 10;
  if (round_button(o)) {
    const float side = std::min(r.w, r.h);
    r = {r.center().x - side * 0.5F, r.center().y - side * 0.5F, side, side};
    round = side;
  }
  const float alpha = p.alpha;
  p.alpha = 1;  // a ring that fades with its dialog would be missed
  p.box(inset(r, -14), {0, 0, 0, 0}, round + 14, palette::focus_ring_edge, 11);
  p.box(inset(r, -10), {0, 0, 0, 0}, round + 10, palette::focus_ring, 5);
  p.alpha = alpha;
}

}  // namespace

void paint_scene(const engine& eng, const interface_fonts& fonts, const ui_pointer_state& pointer,
                 ui_motion& motion, std::vector<paint_cmd>& out) {
  out.clear();
  motion.begin_frame(eng);
  if (!eng.has_scene()) return;
  painter_ctx p{eng, fonts, pointer, motion, out};
  // A dialog's fade carries to everything inside it.
  std::vector<std::pair<const scene_object*, float>> fades;
  for (const ui_node& n : ui_draw_order(eng.active_scene())) {
    if (!n.object->active_in_hierarchy()) continue;
    while (!fades.empty()) {
      bool inside = false;
      for (const scene_object* a = n.object->parent(); a; a = a->parent())
        if (a == fades.back().first) inside = true;
      if (inside) break;
      fades.pop_back();
    }
    p.alpha = fades.empty() ? 1 : fades.back().second;
    auto* img = n.object->get_component<bar_image>();
    if (img && img->enabled()) p.alpha *= img->alpha;  // the image's own translucency
    draw_node(p, n);
    if (n.object == pointer.focus_ring) draw_focus_ring(p, n);
    if (img && img->enabled() && img->sprite == image_sprite::panel && full_screen(n.rect))
      fades.emplace_back(n.object, ease_out(motion.appear(*n.object)));
  }
}

}  // namespace prowl
