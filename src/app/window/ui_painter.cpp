#include "app/window/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/window/front_end.h"
#include "app/window/window_ads.h"
#include "engine/engine.h"
#include "engine/minimap.h"

namespace prowl {

ui_painter::ui_painter(gl_renderer& gl) : gl_(gl) {}

ui_painter::~ui_painter() {
  for (auto& [key, t] : texts_) glDeleteTextures(1, &t.tex);
}

bool ui_painter::load_fonts(const std::filesystem::path& content_dir, std::string& why) {
  fonts_tried_ = true;
  fonts_ = interface_fonts::load(interface_fonts::folder_for(content_dir), why);
  return has_font();
}

void ui_painter::fill(const ui_rect& r, const canvas_view& view, rgba c, bool round) {
  ui_rect w = view.to_window(r);
  if (round)
    gl_.disc(w.x, w.y, w.w, w.h, c);
  else
    gl_.rect(w.x, w.y, w.w, w.h, c);
}

void ui_painter::text(const std::string& s, float size_canvas, const ui_rect& r,
                      const canvas_view& view, rgba c) {
  if (s.empty() || r.w <= 0) return;
  int px = std::clamp(static_cast<int>(std::lround(size_canvas * view.scale)), 6, 240);
  const text_font* f = fonts_.for_label(s, size_canvas);
  if (!f) return;
  ui_rect wr = view.to_window(r);
  int wrap = static_cast<int>(std::max(1.0F, wr.w));
  std::string key = f->name() + ":" + std::to_string(px) + ":" + std::to_string(wrap) + ":" + s;
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    text_image img = f->render(s, static_cast<float>(px), static_cast<float>(wrap));
    // White with the coverage as alpha, so the tint gives the colour.
    std::vector<uint8_t> rgba_px(img.alpha.size() * 4, 255);
    for (std::size_t i = 0; i < img.alpha.size(); ++i) rgba_px[i * 4 + 3] = img.alpha[i];
    text_texture t;
    t.w = img.w;
    t.h = img.h;
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba_px.data());
    it = texts_.emplace(key, t).first;
  }
  it->second.used = frame_;
  // Centred in its rectangle; shrunk to fit when it is larger.
  float w = static_cast<float>(it->second.w), h = static_cast<float>(it->second.h);
  float fit =
      std::min({1.0F, wr.w / std::max(w, 1.0F), std::max(wr.h, h * 0.5F) / std::max(h, 1.0F)});
  w *= fit;
  h *= fit;
  gl_.textured(it->second.tex, wr.x + (wr.w - w) * 0.5F, wr.y + (wr.h - h) * 0.5F, w, h, c);
}

namespace {

bool round_sprite(const std::string& sprite) {
  for (const char* w : {"circle", "round", "knob", "stick", "joystick", "dot"})
    if (sprite.find(w) != std::string::npos) return true;
  return false;
}

bool invisible_sprite(const std::string& sprite) {
  return sprite == "touch" || sprite == "none" || sprite == "transparent" || sprite == "clear";
}

rgba with_look(vec3 c, bool pressed, bool disabled) {
  if (disabled) return {c.x * 0.5F + 0.25F, c.y * 0.5F + 0.25F, c.z * 0.5F + 0.25F, 0.55F};
  if (pressed) return {c.x * 0.65F, c.y * 0.65F, c.z * 0.65F, 1};
  return {c.x, c.y, c.z, 1};
}

}  // namespace

void ui_painter::minimap(const engine& eng, const ui_rect& r, const canvas_view& view) {
  // North up, the player at the centre, 80 world units across.
  const scene_object* player = nullptr;
  for (const auto& o : eng.active_scene().objects())
    if (!o->destroyed() && o->active_in_hierarchy() && o->compare_tag("Player")) {
      player = o.get();
      break;
    }
  vec3 centre = player ? player->position() : vec3{};
  float per_unit = r.w / 80.0F, dot = std::max(r.w / 22.0F, 6.0F);
  for (component* c : eng.active_scene().components()) {
    auto* m = dynamic_cast<minimap_marker*>(c);
    if (!m || m->destroyed() || !m->visible()) continue;
    vec3 d = m->object().position() - centre;
    float x = r.x + r.w * 0.5F + d.x * per_unit, y = r.y + r.h * 0.5F + d.z * per_unit;
    if (x < r.x || x > r.x + r.w || y < r.y || y > r.y + r.h) continue;
    fill({x - dot * 0.5F, y - dot * 0.5F, dot, dot}, view, {m->color.x, m->color.y, m->color.z, 1},
         true);
  }
  if (player)
    fill({r.center().x - dot * 0.7F, r.center().y - dot * 0.7F, dot * 1.4F, dot * 1.4F}, view,
         {1, 1, 1, 1}, true);
}

void ui_painter::draw(const engine& eng, const canvas_view& view, const front_end* input,
                      const window_ads* ads) {
  ++frame_;
  if (!fonts_tried_) {
    std::string why;
    load_fonts(eng.content_dir(), why);
  }
  gl_.begin_2d(view.width, view.height);
  if (eng.has_scene()) {
    for (const ui_node& n : ui_draw_order(eng.active_scene())) {
      const scene_object& o = *n.object;
      if (!o.active_in_hierarchy()) continue;
      auto* b = o.get_component<button>();
      bool pressed = b && input && input->pressed(o);
      bool disabled = b && !b->interactable;
      auto* img = o.get_component<bar_image>();
      if (img && img->enabled() && invisible_sprite(img->sprite)) {
        // A touch area: it takes presses but shows nothing.
      } else if (img && img->enabled()) {
        vec3 c = img->color;
        ui_rect r = n.rect;
        r.w *= img->fill();  // bars fill from the left
        if (r.w > 0) fill(r, view, with_look(c, pressed, disabled), round_sprite(img->sprite));
      } else if (b && b->enabled()) {
        fill(n.rect, view, with_look({0.18F, 0.45F, 0.8F}, pressed, disabled));
      }
      if (img && img->enabled() && img->sprite.find("minimap") != std::string::npos)
        minimap(eng, n.rect, view);
      if (auto* f = o.get_component<input_field>(); f && f->enabled()) {
        bool focused = input && input->focused_field() == &o;
        fill(n.rect, view, focused ? rgba{1, 1, 0.85F, 1} : rgba{0.95F, 0.95F, 0.95F, 1});
        std::string shown = f->text + (focused && (frame_ / 30) % 2 == 0 ? "|" : "");
        text(shown, n.rect.h * 0.6F, n.rect, view, {0.1F, 0.1F, 0.1F, 1});
      }
      if (auto* t = o.get_component<text_label>(); t && t->enabled())
        text(t->text, t->font_size, n.rect, view,
             {t->color.x, t->color.y, t->color.z, disabled ? 0.6F : 1.0F});
    }
  }
  if (input && input->paused_by_key()) {
    fill({0, 0, 1920, 1080}, view, {0, 0, 0, 0.45F});
    text("Paused - Esc to go on", 80, {0, 440, 1920, 200}, view, {1, 1, 1, 1});
  }
  if (ads) {
    if (ads->banner()) {
      ui_rect strip{0, 1080 - window_ads::banner_height, 1920, window_ads::banner_height};
      fill(strip, view, {0.12F, 0.12F, 0.16F, 0.92F});
      text("Prowl house ad - more wild games", 40, strip, view, {1, 0.85F, 0.3F, 1});
    }
    if (ads->showing() != window_ads::overlay::none) {
      bool video = ads->showing() == window_ads::overlay::rewarded;
      fill({0, 0, 1920, 1080}, view,
           video ? rgba{0.05F, 0.05F, 0.1F, 1} : rgba{0.95F, 0.7F, 0.2F, 1});
      text(video ? "Rewarded video" : "Prowl: run wilder", 110, {0, 560, 1920, 200}, view,
           {1, 1, 1, 1});
      if (video && ads->shown_for() < window_ads::video_length) {
        int left = static_cast<int>(std::ceil(window_ads::video_length - ads->shown_for()));
        text("Reward in " + std::to_string(left), 70, {0, 380, 1920, 140}, view, {1, 1, 1, 1});
      }
      if (ui_rect c = ads->close_button(); c.w > 0) {
        fill(c, view, {0.9F, 0.15F, 0.15F, 1}, true);
        text("X", 70, c, view, {1, 1, 1, 1});
      }
      if (ui_rect s = ads->skip_button(); s.w > 0) {
        fill(s, view, {0.3F, 0.3F, 0.3F, 1});
        text("Skip", 60, s, view, {1, 1, 1, 1});
      }
    }
  }
  // Texts not drawn for a few seconds give their textures back.
  for (auto it = texts_.begin(); it != texts_.end();)
    if (frame_ - it->second.used > 180) {
      glDeleteTextures(1, &it->second.tex);
      it = texts_.erase(it);
    } else {
      ++it;
    }
}

}  // namespace prowl
