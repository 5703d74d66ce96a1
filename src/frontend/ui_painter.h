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

#include "frontend/gl_renderer.h"
#include "frontend/ui_paint.h"
#include "screen/icon_atlas.h"
#include "screen/ui_fonts.h"
#include "screen/ui_layout.h"

namespace prowl {

// The house ads' top banner strip.
inline constexpr ui_color banner_fill{0.12F, 0.12F, 0.16F, 1};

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
  // A line across the top of the following frames that the player must see (progress not being
  // saved); empty: none.
  void set_notice(std::string line) { notice_ = std::move(line); }
  // Loads the fonts and icons now (false, with the reason, when neither face loads).
  bool load_fonts(const std::filesystem::path& content_dir, std::string& why);
  const std::vector<paint_cmd>& last_paint() const { return paint_; }
  // Whether the last frame painted just what the frame before it did (nothing moving).
  bool unchanged() const { return unchanged_; }
  // Draw calls the last frame's interface took (one, unless the text atlas filled up).
  int last_draw_calls() const { return draw_calls_; }

 private:
  struct text_entry {
    int x = 0, y = 0, w = 0, h = 0;  // its cell in the atlas
  };
  void execute(const paint_cmd& c, const canvas_view& view);
  void box(const paint_cmd& c, const canvas_view& view);
  void icon(const paint_cmd& c, const canvas_view& view);
  void text(const paint_cmd& c, const canvas_view& view);
  void image(const paint_cmd& c, const canvas_view& view);
  const text_entry* text_in_atlas(const paint_cmd& c, int px, int wrap);
  void reset_texts();
  // `banner`: the ad service shows its top banner; texts grow by `text_scale` where they fit.
  void overlays(const canvas_frame& canvas, const front_end* input, const window_ads* ads,
                bool banner, float text_scale);
  // Queues one quad in window pixels; flush draws what is queued.
  void quad(const ui_rect& r, const float shape[4], float mode, float blur, ui_color fill,
            ui_color edge, const float uv[4]);
  void flush();

  gl_renderer& gl_;
  GLuint prog_ = 0, vbo_ = 0, atlas_tex_ = 0;
  GLint u_view_ = -1, u_tex_ = -1;
  interface_fonts fonts_;
  icon_atlas icons_;
  bool assets_tried_ = false;
  ui_motion motion_;
  std::vector<paint_cmd> paint_;
  std::vector<paint_cmd> previous_paint_;
  bool unchanged_ = false;
  std::vector<float> vertices_;
  std::map<std::string, text_entry> texts_;
  int text_top_ = 0, shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
  int image_x_ = 0;  // the next free column of the image strip this frame
  int draw_calls_ = 0;
  std::string notice_;
  uint64_t frame_ = 0;
};

}  // namespace prowl
