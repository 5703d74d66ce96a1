#pragma once
// Draws the user interface over the world: images and bars, buttons with pressed and disabled
// looks, input fields, text in the interface fonts, then the ad overlays and the pause notice.
#include <GLES2/gl2.h>

#include <cstdint>
#include <map>
#include <string>

#include "app/window/gl_renderer.h"
#include "app/window/ui_fonts.h"
#include "app/window/ui_layout.h"

namespace prowl {

class engine;
class front_end;
class window_ads;

class ui_painter {
 public:
  explicit ui_painter(gl_renderer& gl);
  ~ui_painter();
  ui_painter(const ui_painter&) = delete;
  ui_painter& operator=(const ui_painter&) = delete;

  // input and ads may be null.
  void draw(const engine& eng, const canvas_view& view, const front_end* input,
            const window_ads* ads);
  // Whether text can be drawn; the fonts load on the first draw, from the engine's content.
  bool has_font() const { return fonts_.text || fonts_.display; }
  // Loads the fonts now (false, with the reason, when neither face loads).
  bool load_fonts(const std::filesystem::path& content_dir, std::string& why);

 private:
  struct text_texture {
    GLuint tex = 0;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  void text(const std::string& s, float size_canvas, const ui_rect& canvas_rect,
            const canvas_view& view, rgba c);
  void minimap(const engine& eng, const ui_rect& canvas_rect, const canvas_view& view);
  void fill(const ui_rect& canvas_rect, const canvas_view& view, rgba c, bool round = false);

  gl_renderer& gl_;
  interface_fonts fonts_;
  bool fonts_tried_ = false;
  std::map<std::string, text_texture> texts_;
  uint64_t frame_ = 0;
};

}  // namespace prowl
