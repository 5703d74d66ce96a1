#pragma once
// Draws the user interface over the world: images and bars, buttons with pressed and disabled
// looks, input fields, text through SDL2_ttf, then the ad overlays and the pause notice.
#include <SDL_opengles2.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>

#include "app/window/gl_renderer.h"
#include "app/window/ui_layout.h"

namespace prowl {

class engine;
class front_end;
class window_ads;

// The font the interface is set in: a Debian font, or PROWL_FONT when set.
std::string interface_font_path();

class ui_painter {
 public:
  explicit ui_painter(gl_renderer& gl);
  ~ui_painter();
  ui_painter(const ui_painter&) = delete;
  ui_painter& operator=(const ui_painter&) = delete;

  // input and ads may be null.
  void draw(const engine& eng, const canvas_view& view, const front_end* input,
            const window_ads* ads);
  bool has_font() const { return !font_path_.empty(); }

 private:
  struct text_texture {
    GLuint tex = 0;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  void text(const std::string& s, float size_canvas, const ui_rect& canvas_rect,
            const canvas_view& view, rgba c);
  TTF_Font* font(int pixels);
  void minimap(const engine& eng, const ui_rect& canvas_rect, const canvas_view& view);
  void fill(const ui_rect& canvas_rect, const canvas_view& view, rgba c, bool round = false);

  gl_renderer& gl_;
  std::string font_path_;
  std::map<int, TTF_Font*> fonts_;
  std::map<std::string, text_texture> texts_;
  uint64_t frame_ = 0;
};

}  // namespace prowl
