#pragma once
// Draws the user interface over the world on GL ES 2.0: the frame's paint list (rounded panels
// and buttons with borders and soft shadows, framed bars, icons from the atlas, text in the
// interface fonts), then the ad overlays and the pause notice.
#include <GLES2/gl2.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/window/gl_renderer.h"
#include "app/window/icon_atlas.h"
#include "app/window/ui_fonts.h"
#include "app/window/ui_layout.h"
#include "app/window/ui_paint.h"

namespace prowl {

class engine;
class front_end;
class window_ads;

class ui_painter {
 public:
  // Needs a current GL ES 2.0 context. Throws std::runtime_error when the shaders do not build.
  explicit ui_painter(gl_renderer& gl);
  ~ui_painter();
  ui_painter(const ui_painter&) = delete;
  ui_painter& operator=(const ui_painter&) = delete;

  // input and ads may be null.
  void draw(const engine& eng, const canvas_view& view, const front_end* input,
            const window_ads* ads);
  // Whether text can be drawn; the fonts load on the first draw, from the engine's content.
  bool has_font() const { return fonts_.text || fonts_.display; }
  // Loads the fonts and icons now (false, with the reason, when neither face loads).
  bool load_fonts(const std::filesystem::path& content_dir, std::string& why);
  const std::vector<paint_cmd>& last_paint() const { return paint_; }

 private:
  struct text_texture {
    GLuint tex = 0;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  void execute(const paint_cmd& c, const canvas_view& view);
  void box(const paint_cmd& c, const canvas_view& view);
  void icon(const paint_cmd& c, const canvas_view& view);
  void text(const paint_cmd& c, const canvas_view& view);
  void overlays(const front_end* input, const window_ads* ads);
  void quad(const ui_rect& window_rect);

  gl_renderer& gl_;
  GLuint prog_ = 0, vbo_ = 0, icon_tex_ = 0;
  GLint u_rect_ = -1, u_size_ = -1, u_radius_ = -1, u_edge_w_ = -1, u_fill_ = -1, u_edge_ = -1,
        u_gloss_ = -1, u_sweep_ = -1, u_mode_ = -1, u_blur_ = -1, u_uv_ = -1, u_tex_ = -1;
  int width_ = 1, height_ = 1;
  interface_fonts fonts_;
  icon_atlas icons_;
  bool assets_tried_ = false;
  ui_motion motion_;
  std::vector<paint_cmd> paint_;
  std::map<std::string, text_texture> texts_;
  uint64_t frame_ = 0;
};

}  // namespace prowl
