#include "frontend/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/engine.h"
#include "frontend/front_end.h"
#include "frontend/gl_program.h"
#include "frontend/window_ads.h"

namespace prowl {

namespace {

// Every quad of a frame goes into one vertex buffer and is drawn with one texture (the icons and
// the frame's texts share an atlas), so the interface costs a draw call or two, not hundreds.
const char* shape_vs = R"(
attribute vec2 a_pos; attribute vec2 a_local; attribute vec2 a_size; attribute vec4 a_shape;
attribute vec2 a_mode; attribute vec4 a_fill; attribute vec4 a_edge; attribute vec2 a_uv;
uniform vec2 u_view;
varying vec2 v_pos; varying vec2 v_size; varying vec4 v_shape; varying vec2 v_mode;
varying vec4 v_fill; varying vec4 v_edge; varying vec2 v_uv;
void main() {
  v_pos = a_local; v_size = a_size; v_shape = a_shape; v_mode = a_mode;
  v_fill = a_fill; v_edge = a_edge; v_uv = a_uv;
  gl_Position = vec4(a_pos * u_view - 1.0, 0.0, 1.0);
})";

// Mode 0: a rounded box (fill, border, gloss on the top half, sweep round from twelve); 1: its soft
// shadow, the quad grown by the blur; 2: an atlas cell tinted. Shape: radius, border, gloss,
// sweep; mode: mode, blur.
const char* shape_fs = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_pos; varying vec2 v_size; varying vec4 v_shape; varying vec2 v_mode;
varying vec4 v_fill; varying vec4 v_edge; varying vec2 v_uv;
uniform sampler2D u_tex;
float rounded(vec2 p, vec2 half_size, float r) {
  vec2 q = abs(p) - half_size + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  if (v_mode.x > 1.5) {
    gl_FragColor = v_fill * texture2D(u_tex, v_uv);
    return;
  }
  vec2 p = (v_pos - 0.5) * v_size;
  if (v_mode.x > 0.5) {
    float blur = v_mode.y;
    float ds = rounded(p, v_size * 0.5 - vec2(blur), v_shape.x);
    gl_FragColor = vec4(v_fill.rgb, v_fill.a * (1.0 - smoothstep(-blur, blur, ds)));
    return;
  }
  float d = rounded(p, v_size * 0.5, v_shape.x);
  float cover = clamp(0.5 - d, 0.0, 1.0);
  if (cover <= 0.0) discard;
  if (abs(v_shape.w) < 0.999) {
    float a = atan(v_shape.w < 0.0 ? -p.x : p.x, p.y);
    if (a < 0.0) a += 6.2831853;
    if (a > abs(v_shape.w) * 6.2831853) discard;
  }
  vec4 c = v_fill;
  if (v_shape.z > 0.0) c.rgb = mix(c.rgb, vec3(1.0), v_shape.z * smoothstep(0.5, 1.0, v_pos.y));
  if (v_shape.y > 0.0) c = mix(c, v_edge, clamp(d + v_shape.y + 0.5, 0.0, 1.0));
  gl_FragColor = vec4(c.rgb, c.a * cover);
})";

constexpr int atlas_size = 2048;
// The atlas's last rows hold the frame's images (the minimap's ground); texts stay above them.
constexpr int image_rows = 66, text_bottom = atlas_size - image_rows;
constexpr int text_pad = 2;  // cleared texels around each text in the atlas
constexpr gl_attribute attributes[] = {{0, "a_pos"},  {1, "a_local"}, {2, "a_size"}, {3, "a_shape"},
                                       {4, "a_mode"}, {5, "a_fill"},  {6, "a_edge"}, {7, "a_uv"}};
constexpr int attribute_sizes[] = {2, 2, 2, 4, 2, 4, 4, 2};

}  // namespace

ui_painter::ui_painter(gl_renderer& gl) : gl_(gl) {
  prog_ = build_gl_program("interface", shape_vs, shape_fs, attributes);
  u_view_ = glGetUniformLocation(prog_, "u_view");
  u_tex_ = glGetUniformLocation(prog_, "u_tex");
  glGenBuffers(1, &vbo_);
  // One atlas: the icons at its top left, the frame's texts on shelves below them.
  glGenTextures(1, &atlas_tex_);
  glBindTexture(GL_TEXTURE_2D, atlas_tex_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Cleared a strip at a time: one zeroed block of the atlas's 16 MB would stay in a page's heap.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, atlas_size, atlas_size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  constexpr int strip = 64;
  std::vector<uint8_t> clear(static_cast<std::size_t>(atlas_size) * strip * 4, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int y = 0; y < atlas_size; y += strip)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, atlas_size, strip, GL_RGBA, GL_UNSIGNED_BYTE,
                    clear.data());
  text_top_ = 0;
  reset_texts();
}

ui_painter::~ui_painter() {
  glDeleteTextures(1, &atlas_tex_);
  glDeleteBuffers(1, &vbo_);
  glDeleteProgram(prog_);
}

bool ui_painter::load_fonts(const std::filesystem::path& content_dir, std::string& why) {
  assets_tried_ = true;
  fonts_ = interface_fonts::load(interface_fonts::folder_for(content_dir), why);
  // Icons come with the fonts: from this content when it has them, else the shipped ones.
  std::filesystem::path icons = interface_fonts::folder_for(content_dir).parent_path() / "icons";
  std::string icon_why;
  if (icons_.load(icons, icon_why) && icons_.width() <= atlas_size &&
      icons_.height() <= atlas_size / 2) {
    glBindTexture(GL_TEXTURE_2D, atlas_tex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, icons_.width(), icons_.height(), GL_RGBA,
                    GL_UNSIGNED_BYTE, icons_.rgba().data());
    icons_.drop_pixels();  // the atlas texture holds them now
    text_top_ = icons_.height() + 2;
  } else {
    why += (why.empty() ? "" : "; ") + (icon_why.empty() ? "icon atlas too large" : icon_why);
    icons_ = icon_atlas{};
    text_top_ = 0;
  }
  reset_texts();
  return has_font();
}

void ui_painter::reset_texts() {
  texts_.clear();
  shelf_x_ = 0;
  shelf_y_ = text_top_;
  shelf_h_ = 0;
}

void ui_painter::quad(const ui_rect& r, const float shape[4], float mode, float blur, ui_color fill,
                      ui_color edge, const float uv[4]) {
  float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  for (auto& c : corners) {
    float lx = c[0], ly = c[1];
    const float v[22] = {r.x + lx * r.w,
                         r.y + ly * r.h,
                         lx,
                         ly,
                         r.w,
                         r.h,
                         shape[0],
                         shape[1],
                         shape[2],
                         shape[3],
                         mode,
                         blur,
                         fill.r,
                         fill.g,
                         fill.b,
                         fill.a,
                         edge.r,
                         edge.g,
                         edge.b,
                         edge.a,
                         uv[0] + lx * uv[2],
                         uv[1] + (1 - ly) * uv[3]};
    vertices_.insert(vertices_.end(), std::begin(v), std::end(v));
  }
}

void ui_painter::flush() {
  if (vertices_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
               vertices_.data(), GL_STREAM_DRAW);
  GLsizei stride = 22 * sizeof(float);
  std::size_t offset = 0;
  for (GLuint i = 0; i < 8; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attribute_sizes[i], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<std::size_t>(attribute_sizes[i]);
  }
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 22));
  ++draw_calls_;
  vertices_.clear();
}

void ui_painter::box(const paint_cmd& c, const canvas_view& view) {
  ui_rect w = view.to_window(c.rect);
  if (w.w <= 0 || w.h <= 0) return;
  const float no_uv[4] = {0, 0, 0, 0};
  float radius = c.radius * view.scale;
  if (c.shadow > 0 && c.fill.a > 0.05F) {
    // The shadow falls a little below, as from a light above the screen.
    float blur = std::max(c.shadow * view.scale, 1.0F);
    ui_rect s{w.x - blur, w.y - blur - shadow_offset * view.scale, w.w + 2 * blur, w.h + 2 * blur};
    const float shape[4] = {radius, 0, 0, 1};
    quad(s, shape, 1, blur,
         with_alpha(palette::shadow, palette::shadow.a * std::min(c.fill.a, 1.0F)), {}, no_uv);
  }
  const float shape[4] = {radius, c.edge_width > 0 ? std::max(c.edge_width * view.scale, 1.0F) : 0,
                          c.gloss, c.sweep};
  quad(w, shape, 0, 0, c.fill, c.edge, no_uv);
}

void ui_painter::icon(const paint_cmd& c, const canvas_view& view) {
  const icon_atlas::cell* cell = icons_.find(c.name);
  if (!cell) return;
  ui_rect w = view.to_window(c.rect);
  // Icons keep their square: fitted inside the box, centred.
  float side = std::min(w.w, w.h);
  bool cover = c.name.starts_with("env");  // thumbnails fill their frame instead
  float fw = cover ? w.w : side, fh = cover ? w.h : side;
  ui_rect r{w.x + (w.w - fw) * 0.5F, w.y + (w.h - fh) * 0.5F, fw, fh};
  float u0 = static_cast<float>(cell->x), v0 = static_cast<float>(cell->y);
  float du = static_cast<float>(cell->w), dv = static_cast<float>(cell->h);
  if (cover && fw > 0 && fh > 0) {
    float aspect = fw / fh;
    if (aspect > 1) {
      float keep = dv / aspect;
      v0 += (dv - keep) * 0.5F;
      dv = keep;
    } else {
      float keep = du * aspect;
      u0 += (du - keep) * 0.5F;
      du = keep;
    }
  }
  const float a = atlas_size, uv[4] = {u0 / a, v0 / a, du / a, dv / a}, shape[4] = {0, 0, 0, 1};
  quad(r, shape, 2, 0, c.fill, {}, uv);
}

const ui_painter::text_entry* ui_painter::text_in_atlas(const paint_cmd& c, int px, int wrap) {
  std::string key =
      c.font->name() + ":" + std::to_string(px) + ":" + std::to_string(wrap) + ":" + c.name;
  auto it = texts_.find(key);
  if (it != texts_.end()) return &it->second;
  text_image img = c.font->render(c.name, static_cast<float>(px), static_cast<float>(wrap));
  // Each text goes in with a cleared border of its own: after the atlas starts over, a new text
  // lies where others were, and filtering at its edge must find nothing of theirs.
  constexpr int pad = text_pad;
  const int cw = img.w + 2 * pad, ch = img.h + 2 * pad;
  if (cw > atlas_size || ch > text_bottom - text_top_) return nullptr;
  // Shelves left to right, top to bottom; when the atlas is full, what is queued is drawn and the
  // texts start over (the icons stay).
  if (shelf_x_ + cw > atlas_size) {
    shelf_x_ = 0;
    shelf_y_ += shelf_h_;
    shelf_h_ = 0;
  }
  if (shelf_y_ + ch > text_bottom) {
    flush();
    reset_texts();
  }
  std::vector<uint8_t> rgba_px(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch) * 4,
                               255);
  for (std::size_t i = 3; i < rgba_px.size(); i += 4) rgba_px[i] = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      rgba_px[(static_cast<std::size_t>(y + pad) * static_cast<std::size_t>(cw) +
               static_cast<std::size_t>(x + pad)) *
                  4 +
              3] = img.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(img.w) +
                             static_cast<std::size_t>(x)];
  glBindTexture(GL_TEXTURE_2D, atlas_tex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, shelf_x_, shelf_y_, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE,
                  rgba_px.data());
  text_entry e{shelf_x_ + pad, shelf_y_ + pad, img.w, img.h};
  shelf_x_ += cw;
  shelf_h_ = std::max(shelf_h_, ch);
  return &texts_.emplace(key, e).first->second;
}

void ui_painter::text(const paint_cmd& c, const canvas_view& view) {
  if (c.name.empty() || c.rect.w <= 0 || !c.font) return;
  int px = std::clamp(static_cast<int>(std::lround(c.size * view.scale)), 6, 240);
  ui_rect wr = view.to_window(c.rect);
  int wrap = c.one_line ? 0 : static_cast<int>(std::max(1.0F, wr.w));
  const text_entry* t = text_in_atlas(c, px, wrap);
  if (!t) return;
  // Centred in its rectangle; shrunk to fit when it is larger.
  float w = static_cast<float>(t->w), h = static_cast<float>(t->h);
  float fit =
      std::min({1.0F, wr.w / std::max(w, 1.0F), std::max(wr.h, h * 0.5F) / std::max(h, 1.0F)});
  w *= fit;
  h *= fit;
  // Sampled from texel centre to texel centre, so filtering stays inside the text's own cell.
  const float a = atlas_size;
  const float uv[4] = {(static_cast<float>(t->x) + 0.5F) / a, (static_cast<float>(t->y) + 0.5F) / a,
                       static_cast<float>(std::max(t->w - 1, 1)) / a,
                       static_cast<float>(std::max(t->h - 1, 1)) / a};
  const float shape[4] = {0, 0, 0, 1};
  quad({wr.x + (wr.w - w) * 0.5F, wr.y + (wr.h - h) * 0.5F, w, h}, shape, 2, 0, c.fill, {}, uv);
}

void ui_painter::image(const paint_cmd& c, const canvas_view& view) {
  const int n = c.image_size;
  if (n <= 0 || n + 2 > image_rows || c.pixels.size() != static_cast<std::size_t>(n) * n * 4)
    return;
  if (image_x_ + n + 2 > atlas_size) {
    // The strip is full this frame: what is queued is drawn before its cells are reused.
    flush();
    image_x_ = 0;
  }
  const int x = image_x_ + 1, y = text_bottom + 1;
  image_x_ += n + 2;
  glBindTexture(GL_TEXTURE_2D, atlas_tex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, n, n, GL_RGBA, GL_UNSIGNED_BYTE, c.pixels.data());
  const float a = atlas_size, uv[4] = {static_cast<float>(x) / a, static_cast<float>(y) / a,
                                       static_cast<float>(n) / a, static_cast<float>(n) / a};
  const float shape[4] = {0, 0, 0, 1};
  quad(view.to_window(c.rect), shape, 2, 0, c.fill, {}, uv);
}

void ui_painter::execute(const paint_cmd& c, const canvas_view& view) {
  switch (c.what) {
    case paint_cmd::kind::box:
      box(c, view);
      break;
    case paint_cmd::kind::icon:
      icon(c, view);
      break;
    case paint_cmd::kind::text:
      text(c, view);
      break;
    case paint_cmd::kind::image:
      image(c, view);
      break;
  }
}

void ui_painter::overlays(const canvas_frame& canvas, const front_end* input, const window_ads* ads,
                          bool banner, float text_scale) {
  const float cw = canvas.size.x, ch = canvas.size.y;
  auto add_box = [&](ui_rect r, ui_color fill, float radius = 0) {
    paint_cmd c;
    c.rect = r;
    c.fill = fill;
    c.radius = radius;
    paint_.push_back(c);
  };
  auto add_text = [&](ui_rect r, const std::string& s, float size, ui_color color) {
    paint_cmd c;
    c.what = paint_cmd::kind::text;
    c.rect = r;
    c.name = s;
    c.font = fonts_.for_label(s, size);
    // The player's text size holds here as on the scene's labels: as large as the box has room for.
    c.size = grown_font_size(c.font, s, size, text_scale, r.w, r.h, c.one_line);
    c.fill = color;
    paint_.push_back(c);
  };
  if (!notice_.empty()) {
    // Over everything but the pause dim: the player must see that progress is not saved.
    add_box({0, 0, cw, 64}, {0.55F, 0.08F, 0.06F, 0.95F});
    add_text({0, 0, cw, 64}, notice_, 30, palette::text);
  }
  if (input && input->help_shown()) {
    // The keys, one line each, on a card over the dimmed game.
    const auto& lines = front_end::key_help();
    float row = 70, h = 230 + row * static_cast<float>(lines.size());
    ui_rect card{cw * 0.5F - 600, ch * 0.5F - h / 2, 1200, h};
    add_box({0, 0, cw, ch}, palette::dim);
    add_box(card, palette::panel, radius::panel);
    add_text({card.x, card.y + card.h - 130, card.w, 100}, "Keys", type_scale::title,
             palette::text);
    float y = card.y + card.h - 150 - row;
    for (const auto& [keys_text, action] : lines) {
      add_text({card.x + 40, y, 480, row}, keys_text, type_scale::label, palette::gold);
      add_text({card.x + 540, y, 620, row}, action, type_scale::label, palette::text);
      y -= row;
    }
    add_text({card.x, card.y + 20, card.w, 60}, "Esc, F1 or a click puts this away",
             type_scale::caption, palette::text_muted);
  }
  if (input && input->quit_question_shown()) {
    ui_rect yes = input->quit_yes_button(), no = input->quit_no_button();
    // The question's card sits in the middle of any canvas, as its buttons do.
    const float dx = (cw - canvas_reference_size.x) * 0.5F,
                dy = (ch - canvas_reference_size.y) * 0.5F;
    add_box({0, 0, cw, ch}, palette::dim);
    add_box({460 + dx, 300 + dy, 1000, 480}, palette::panel, radius::panel);
    add_text({460 + dx, 600 + dy, 1000, 120}, "Quit Prowl?", type_scale::title, palette::text);
    add_box(yes, palette::danger, radius::button);
    add_text(yes, "Quit (Enter)", type_scale::label, palette::text);
    add_box(no, palette::secondary, radius::button);
    add_text(no, "Stay (Esc)", type_scale::label, palette::text);
  }
  // The banner as the game's ad service shows it, in the window and in screenshots alike.
  if (banner) {
    const ui_rect strip = banner_strip(canvas);
    // Opaque: the interface lies over the world, and no scenery shows through it.
    add_box(strip, banner_fill);
    add_text(strip, input ? input->banner_text() : banner_caption, 40, palette::gold);
  }
  if (!ads) return;
  if (ads->showing() == window_ads::overlay::none) return;
  bool video = ads->showing() == window_ads::overlay::rewarded;
  add_box({0, 0, cw, ch}, video ? ui_color{0.05F, 0.05F, 0.1F, 1} : palette::primary);
  add_text({0, ch * 0.5F + 20, cw, 200}, video ? "Rewarded video" : "Prowl: run wilder", 110,
           palette::text);
  if (video && ads->shown_for() < window_ads::video_length) {
    int left = static_cast<int>(std::ceil(window_ads::video_length - ads->shown_for()));
    add_text({0, ch * 0.5F - 160, cw, 140}, "Reward in " + std::to_string(left), 70, palette::text);
  }
  if (ui_rect c = ads->close_button(); c.w > 0) {
    add_box(c, palette::danger, c.w);
    add_text(c, "X", 70, palette::text);
  }
  if (ui_rect s = ads->skip_button(); s.w > 0) {
    add_box(s, {0.3F, 0.3F, 0.3F, 1}, radius::button);
    add_text(s, "Skip", 60, palette::text);
  }
}

void ui_painter::draw(const engine& eng, const canvas_view& view, const front_end* input,
                      const window_ads* ads) {
  ++frame_;
  if (!assets_tried_) {
    std::string why;
    load_fonts(eng.content_dir(), why);
  }
  ui_pointer_state pointer;
  if (input) {
    pointer.hovered = input->hovered();
    pointer.focused = input->focused_field();
    pointer.focus_ring = input->focused_button();
    pointer.pressed = input->pressed_buttons();
    pointer.caret_on = (frame_ / 30) % 2 == 0;
  }
  previous_paint_.swap(paint_);
  paint_scene(eng, fonts_, pointer, motion_, paint_);
  overlays(eng.canvas(), input, ads, (ads && ads->banner_showing()) || eng.ads().banner_showing(),
           eng.graphics().text_scale);
  unchanged_ = paint_ == previous_paint_;

  gl_.begin_2d(view.width, view.height);  // blending on, depth off, the frame's viewport
  glUseProgram(prog_);
  glUniform2f(u_view_, 2.0F / static_cast<float>(std::max(view.width, 1)),
              2.0F / static_cast<float>(std::max(view.height, 1)));
  glUniform1i(u_tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_tex_);
  draw_calls_ = 0;
  image_x_ = 0;
  vertices_.clear();
  for (const paint_cmd& c : paint_) execute(c, view);
  glBindTexture(GL_TEXTURE_2D, atlas_tex_);
  flush();
  for (GLuint i = 1; i < 8; ++i) glDisableVertexAttribArray(i);
}

}  // namespace prowl
