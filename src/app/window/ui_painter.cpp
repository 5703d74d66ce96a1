/*
 * Draws the interface over the finished world frame with one shader program and one unit-square
 * buffer. Each frame draw() gathers paint commands from the scene, appends the pause and ad
 * overlays, then executes them in list order, so later commands cover earlier ones. Boxes, icons
 * and texts each set the shader mode and their uniforms before quad() issues the draw call.
 * Rendered texts are kept as textures between frames and released when unused. Construction,
 * drawing and destruction all need the same GL context current.
 */
#include "app/window/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/window/front_end.h"
#include "app/window/window_ads.h"
#include "engine/engine.h"

namespace prowl {

namespace {

// u_rect carries a corner and a size in clip space, worked out by quad(). v_pos runs from 0 to 1
// across the quad, and the fragment shader derives its pixel distances from it.
const char* shape_vs = R"(
attribute vec2 a_pos;
uniform vec4 u_rect;
varying vec2 v_pos;
void main() {
  v_pos = a_pos;
  gl_Position = vec4(u_rect.xy + a_pos * u_rect.zw, 0.0, 1.0);
})";

// Mode 0: a rounded box (fill, border, gloss on the top half, clockwise sweep); 1: its soft
// shadow, the quad grown by the blur; 2: a texture cell tinted.
const char* shape_fs = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_pos;
uniform vec2 u_size; uniform float u_radius; uniform float u_edge_w;
uniform vec4 u_fill; uniform vec4 u_edge; uniform float u_gloss; uniform float u_sweep;
uniform float u_mode; uniform float u_blur; uniform vec4 u_uv; uniform sampler2D u_tex;
float rounded(vec2 p, vec2 half_size, float r) {
  vec2 q = abs(p) - half_size + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  if (u_mode > 1.5) {
    vec2 uv = u_uv.xy + vec2(v_pos.x, 1.0 - v_pos.y) * u_uv.zw;
    gl_FragColor = u_fill * texture2D(u_tex, uv);
    return;
  }
  vec2 p = (v_pos - 0.5) * u_size;
  if (u_mode > 0.5) {
    float ds = rounded(p, u_size * 0.5 - vec2(u_blur), u_radius);
    float a = 1.0 - smoothstep(-u_blur, u_blur, ds);
    gl_FragColor = vec4(u_fill.rgb, u_fill.a * a);
    return;
  }
  float d = rounded(p, u_size * 0.5, u_radius);
  float cover = clamp(0.5 - d, 0.0, 1.0);
  if (cover <= 0.0) discard;
  if (u_sweep < 0.999) {
    float a = atan(p.x, p.y);
    if (a < 0.0) a += 6.2831853;
    if (a > u_sweep * 6.2831853) discard;
  }
  vec4 c = u_fill;
  if (u_gloss > 0.0) c.rgb = mix(c.rgb, vec3(1.0), u_gloss * smoothstep(0.5, 1.0, v_pos.y));
  if (u_edge_w > 0.0) c = mix(c, u_edge, clamp(d + u_edge_w + 0.5, 0.0, 1.0));
  gl_FragColor = vec4(c.rgb, c.a * cover);
})";

// Returns a compiled shader, or deletes it and throws with the driver's log, cut to fit 1024
// bytes.
GLuint compile(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("interface shader: ") + log);
  }
  return s;
}

// Returns a new texture the caller must delete, and leaves it bound. Edge clamping and filters
// without mipmaps are needed because OpenGL ES 2.0 does not otherwise sample textures whose sides
// are not powers of two, as text images often are.
GLuint upload_rgba(int w, int h, const uint8_t* px) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return tex;
}

}  // namespace

ui_painter::ui_painter(gl_renderer& gl) : gl_(gl) {
  GLuint v = compile(GL_VERTEX_SHADER, shape_vs), f = compile(GL_FRAGMENT_SHADER, shape_fs);
  prog_ = glCreateProgram();
  glAttachShader(prog_, v);
  glAttachShader(prog_, f);
  // Takes effect only at linking, so it must come before glLinkProgram. draw() relies on index 0
  // for the position attribute.
  glBindAttribLocation(prog_, 0, "a_pos");
  glLinkProgram(prog_);
  // The program keeps attached shaders alive, so these calls only mark them to go when it is
  // deleted.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(prog_, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(prog_);
    throw std::runtime_error("interface shader program does not link");
  }
  u_rect_ = glGetUniformLocation(prog_, "u_rect");
  u_size_ = glGetUniformLocation(prog_, "u_size");
  u_radius_ = glGetUniformLocation(prog_, "u_radius");
  u_edge_w_ = glGetUniformLocation(prog_, "u_edge_w");
  u_fill_ = glGetUniformLocation(prog_, "u_fill");
  u_edge_ = glGetUniformLocation(prog_, "u_edge");
  u_gloss_ = glGetUniformLocation(prog_, "u_gloss");
  u_sweep_ = glGetUniformLocation(prog_, "u_sweep");
  u_mode_ = glGetUniformLocation(prog_, "u_mode");
  u_blur_ = glGetUniformLocation(prog_, "u_blur");
  u_uv_ = glGetUniformLocation(prog_, "u_uv");
  u_tex_ = glGetUniformLocation(prog_, "u_tex");
  // Two triangles covering the unit square; the six corners match the count in quad().
  const float unit[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof unit, unit, GL_STATIC_DRAW);
}

ui_painter::~ui_painter() {
  for (auto& [key, t] : texts_) glDeleteTextures(1, &t.tex);
  if (icon_tex_) glDeleteTextures(1, &icon_tex_);
  glDeleteBuffers(1, &vbo_);
  glDeleteProgram(prog_);
}

bool ui_painter::load_fonts(const std::filesystem::path& content_dir, std::string& why) {
  // Set before loading, so a failure is not retried by draw() on every frame.
  assets_tried_ = true;
  fonts_ = interface_fonts::load(interface_fonts::folder_for(content_dir), why);
  // Icons come with the fonts: from this content when it has them, else the shipped ones.
  std::filesystem::path icons = interface_fonts::folder_for(content_dir).parent_path() / "icons";
  std::string icon_why;
  if (icons_.load(icons, icon_why)) {
    // The old texture goes only once the new atlas has loaded; a failed load leaves it in place.
    if (icon_tex_) glDeleteTextures(1, &icon_tex_);
    icon_tex_ = upload_rgba(icons_.width(), icons_.height(), icons_.rgba().data());
  } else {
    why += (why.empty() ? "" : "; ") + icon_why;
  }
  // Missing icons only add to why: the result depends on the fonts alone.
  return has_font();
}

// Maps window pixels to clip space, -1 to 1. In a window 1920 wide, x = 960 becomes 0 and a width
// of 480 becomes 0.5. draw() must have set width_ and height_ for the frame.
void ui_painter::quad(const ui_rect& r) {
  float sx = 2.0F / static_cast<float>(width_), sy = 2.0F / static_cast<float>(height_);
  glUniform4f(u_rect_, r.x * sx - 1, r.y * sy - 1, r.w * sx, r.h * sy);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

// Draws the shadow first, so that the box itself covers its middle. Lengths in the command are
// canvas units and are multiplied by view.scale to become pixels.
void ui_painter::box(const paint_cmd& c, const canvas_view& view) {
  ui_rect w = view.to_window(c.rect);
  if (w.w <= 0 || w.h <= 0) return;
  float radius = c.radius * view.scale;
  if (c.shadow > 0 && c.fill.a > 0.05F) {
    // The shadow falls a little below, as from a light above the screen.
    float blur = std::max(c.shadow * view.scale, 1.0F);
    // The quad grows by the blur on each side, and the shader takes it off again to find the box's
    // edge. A box 100 wide with a blur of 10 gets a quad 120 wide, whose half size 60 less 10 is
    // the box's own 50. The blur is at least 1 because smoothstep needs two different edges.
    ui_rect s{w.x - blur, w.y - blur - shadow_offset * view.scale, w.w + 2 * blur, w.h + 2 * blur};
    glUniform1f(u_mode_, 1);
    glUniform2f(u_size_, s.w, s.h);
    glUniform1f(u_radius_, radius);
    glUniform1f(u_blur_, blur);
    ui_color sc = palette::shadow;
    glUniform4f(u_fill_, sc.r, sc.g, sc.b, sc.a * std::min(c.fill.a, 1.0F));
    quad(s);
  }
  glUniform1f(u_mode_, 0);
  glUniform2f(u_size_, w.w, w.h);
  glUniform1f(u_radius_, radius);
  // A requested border never gets thinner than one pixel, however small the window; 0 switches it
  // off in the shader.
  glUniform1f(u_edge_w_, c.edge_width > 0 ? std::max(c.edge_width * view.scale, 1.0F) : 0);
  glUniform4f(u_fill_, c.fill.r, c.fill.g, c.fill.b, c.fill.a);
  glUniform4f(u_edge_, c.edge.r, c.edge.g, c.edge.b, c.edge.a);
  glUniform1f(u_gloss_, c.gloss);
  // The share of a full turn to keep, clockwise from the top: 0.25 leaves the quarter between
  // twelve and three o'clock. From 0.999 up the shader skips the cut.
  glUniform1f(u_sweep_, c.sweep);
  quad(w);
}

void ui_painter::icon(const paint_cmd& c, const canvas_view& view) {
  const icon_atlas::cell* cell = icons_.find(c.name);
  // An unknown icon name or an atlas that never loaded draws nothing.
  if (!cell || !icon_tex_) return;
  ui_rect w = view.to_window(c.rect);
  // Icons keep their square: fitted inside the box, centred.
  float side = std::min(w.w, w.h);
  bool cover = c.name.starts_with("env");  // thumbnails fill their frame instead
  float fw = cover ? w.w : side, fh = cover ? w.h : side;
  ui_rect r{w.x + (w.w - fw) * 0.5F, w.y + (w.h - fh) * 0.5F, fw, fh};
  float u0 = static_cast<float>(cell->x), v0 = static_cast<float>(cell->y);
  float du = static_cast<float>(cell->w), dv = static_cast<float>(cell->h);
  // Crops the cell to the frame's shape instead of stretching it. For a square cell of 128 in a
  // frame of 200 by 100, aspect is 2, so 64 rows are kept and v0 moves down by 32. A tall frame
  // trims columns the same way. The sums treat the cell as square.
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
  auto aw = static_cast<float>(icons_.width()), ah = static_cast<float>(icons_.height());
  glBindTexture(GL_TEXTURE_2D, icon_tex_);
  glUniform1f(u_mode_, 2);
  // Atlas pixels become fractions of the texture. The shader flips the vertical direction, since
  // image rows run from the top while the quad's y runs upwards.
  glUniform4f(u_uv_, u0 / aw, v0 / ah, du / aw, dv / ah);
  glUniform4f(u_fill_, c.fill.r, c.fill.g, c.fill.b, c.fill.a);
  quad(r);
}

// Draws from a cached texture and renders the text only when no entry matches. A command without a
// font is skipped.
void ui_painter::text(const paint_cmd& c, const canvas_view& view) {
  if (c.name.empty() || c.rect.w <= 0 || !c.font) return;
  int px = std::clamp(static_cast<int>(std::lround(c.size * view.scale)), 6, 240);
  ui_rect wr = view.to_window(c.rect);
  int wrap = c.one_line ? 0 : static_cast<int>(std::max(1.0F, wr.w));
  // All that shapes the image is in the key, so resizing the window can render a text anew. Colour
  // is left out because it is applied as a tint, letting one texture serve several colours.
  std::string key =
      c.font->name() + ":" + std::to_string(px) + ":" + std::to_string(wrap) + ":" + c.name;
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    text_image img = c.font->render(c.name, static_cast<float>(px), static_cast<float>(wrap));
    // White with the coverage as alpha, so the tint gives the colour.
    std::vector<uint8_t> rgba_px(img.alpha.size() * 4, 255);
    for (std::size_t i = 0; i < img.alpha.size(); ++i) rgba_px[i * 4 + 3] = img.alpha[i];
    text_texture t;
    t.w = img.w;
    t.h = img.h;
    t.tex = upload_rgba(t.w, t.h, rgba_px.data());
    it = texts_.emplace(key, t).first;
  }
  // Marks the entry as used this frame, which keeps it from the clean-up at the end of draw().
  it->second.used = frame_;
  // Centred in its rectangle; shrunk to fit when it is larger.
  float w = static_cast<float>(it->second.w), h = static_cast<float>(it->second.h);
  // An image of 400 by 50 in a box of 200 by 40 gets min(1, 0.5, 0.8) = 0.5 and is drawn 200 by
  // 25. Height alone never shrinks a text below half: in a very low box it spills over instead.
  // Width has no such limit.
  float fit =
      std::min({1.0F, wr.w / std::max(w, 1.0F), std::max(wr.h, h * 0.5F) / std::max(h, 1.0F)});
  w *= fit;
  h *= fit;
  glBindTexture(GL_TEXTURE_2D, it->second.tex);
  glUniform1f(u_mode_, 2);
  glUniform4f(u_uv_, 0, 0, 1, 1);
  glUniform4f(u_fill_, c.fill.r, c.fill.g, c.fill.b, c.fill.a);
  quad({wr.x + (wr.w - w) * 0.5F, wr.y + (wr.h - h) * 0.5F, w, h});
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
  }
}

// Appends to paint_ after the scene's commands, so these end up on top. Positions are in the 1920
// by 1080 canvas, and execute() scales them like the rest. Either pointer may be null, which
// leaves out its part.
void ui_painter::overlays(const front_end* input, const window_ads* ads) {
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
    c.size = size;
    c.font = fonts_.for_label(s, size);
    c.fill = color;
    paint_.push_back(c);
  };
  if (input && input->paused_by_key()) {
    add_box({0, 0, 1920, 1080}, palette::dim);
    add_text({0, 440, 1920, 200}, "Paused - Esc to go on", 80, palette::text);
  }
  if (!ads) return;
  if (ads->banner()) {
    ui_rect strip{0, 1080 - window_ads::banner_height, 1920, window_ads::banner_height};
    add_box(strip, {0.12F, 0.12F, 0.16F, 0.92F});
    add_text(strip, "Prowl house ad - more wild games", 40, palette::gold);
  }
  // The banner can show without an overlay, but the buttons below belong to an overlay and are not
  // reached without one.
  if (ads->showing() == window_ads::overlay::none) return;
  bool video = ads->showing() == window_ads::overlay::rewarded;
  add_box({0, 0, 1920, 1080}, video ? ui_color{0.05F, 0.05F, 0.1F, 1} : palette::primary);
  add_text({0, 560, 1920, 200}, video ? "Rewarded video" : "Prowl: run wilder", 110, palette::text);
  if (video && ads->shown_for() < window_ads::video_length) {
    // Rounded up, so 0.2 seconds left still reads 1 and the countdown never shows 0.
    int left = static_cast<int>(std::ceil(window_ads::video_length - ads->shown_for()));
    add_text({0, 380, 1920, 140}, "Reward in " + std::to_string(left), 70, palette::text);
  }
  // A button with zero width is not on offer and is left out.
  if (ui_rect c = ads->close_button(); c.w > 0) {
    add_box(c, palette::danger, c.w);
    add_text(c, "X", 70, palette::text);
  }
  if (ui_rect s = ads->skip_button(); s.w > 0) {
    add_box(s, {0.3F, 0.3F, 0.3F, 1}, radius::button);
    add_text(s, "Skip", 60, palette::text);
  }
}

// Gathers all commands before touching the drawing state, then paints them in one pass and clears
// out old texts.
void ui_painter::draw(const engine& eng, const canvas_view& view, const front_end* input,
                      const window_ads* ads) {
  ++frame_;
  // Loads the assets on the first frame unless load_fonts() was already called; the reason for a
  // failure is dropped here.
  if (!assets_tried_) {
    std::string why;
    load_fonts(eng.content_dir(), why);
  }
  ui_pointer_state pointer;
  if (input) {
    pointer.hovered = input->hovered();
    pointer.focused = input->focused_field();
    pointer.pressed = input->pressed_buttons();
    // The caret switches every 30 frames, so its blink follows the frame rate: half a second on,
    // half off at 60 frames per second.
    pointer.caret_on = (frame_ / 30) % 2 == 0;
  }
  paint_scene(eng, fonts_, pointer, motion_, paint_);
  overlays(input, ads);

  // The renderer has its own 2D program, so this painter's program, buffer and attribute layout
  // are set after this call, on every frame.
  gl_.begin_2d(view.width, view.height);  // blending on, depth off, the frame's viewport
  // At least 1, because quad() divides by both.
  width_ = std::max(view.width, 1);
  height_ = std::max(view.height, 1);
  glUseProgram(prog_);
  glUniform1i(u_tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  for (const paint_cmd& c : paint_) execute(c, view);

  // Texts not drawn for a few seconds give their textures back.
  for (auto it = texts_.begin(); it != texts_.end();)
    if (frame_ - it->second.used > 180) {
      // An entry last used in frame 100 goes in frame 281, the first where the gap exceeds 180.
      // The texture must be deleted before the entry, which holds its only handle, and erase()
      // returns the next entry so the loop can go on.
      glDeleteTextures(1, &it->second.tex);
      it = texts_.erase(it);
    } else {
      ++it;
    }
}

}  // namespace prowl
