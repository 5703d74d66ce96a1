#pragma once
// Draws the loaded scene on OpenGL ES 2.0 calls only (shaders and vertex buffers), so the same
// code can serve a phone or a browser: the world's visuals with flat lighting, then 2D quads.
#include <GLES2/gl2.h>

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace prowl {

class engine;

struct mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
  friend mat4 operator*(const mat4& a, const mat4& b);
  vec3 transform_point(vec3 p) const;
  static mat4 perspective(float fov_y_degrees, float aspect, float near_clip, float far_clip);
  static mat4 look_at(vec3 eye, vec3 target, vec3 up);
  static mat4 trs(vec3 t, quat r, vec3 s);
};

struct rgba {
  float r = 1, g = 1, b = 1, a = 1;
};

// The colour a material, sky or sprite name stands for: "#rrggbb" as written, a colour word
// inside the name ("DesertSky", "skin_gold"), else a stable colour made from the name.
vec3 named_color(std::string_view name, vec3 fallback);

// Where the world is seen from this frame.
struct view_setup {
  vec3 eye{0, 5, -10};
  vec3 target{0, 0, 0};
  float fov = 60;
  float far_clip = 1000;
  const float* camera_cull = nullptr;  // the camera's per-layer distances, 32 entries
};

// The camera follows the object tagged "Player" from behind and above, at the orbit camera's
// horizontal angle when the scene has one; without a player the active camera's own view.
view_setup choose_view(const engine& eng);

// How far the world is drawn at a quality level (1 low, 2 medium, 3 high) and how much of the
// window's resolution it is drawn at.
float quality_draw_distance(int quality_level, float far_clip);
float quality_resolution_scale(int quality_level);

struct world_stats {
  int drawn = 0;
  int culled = 0;
};

class gl_renderer {
 public:
  // Needs a current GL ES 2.0 context. Throws std::runtime_error when the shaders do not build.
  gl_renderer();
  ~gl_renderer();
  gl_renderer(const gl_renderer&) = delete;
  gl_renderer& operator=(const gl_renderer&) = delete;

  // Clears to the sky colour and draws the active visuals of the loaded scene.
  world_stats draw_world(const engine& eng, int width, int height);

  // 2D drawing in window pixels, origin bottom left. Call begin_2d once after the world.
  void begin_2d(int width, int height);
  void rect(float x, float y, float w, float h, rgba c);
  void disc(float x, float y, float w, float h, rgba c);
  // An RGBA texture, tinted by c (text is white, so c gives its colour).
  void textured(GLuint tex, float x, float y, float w, float h, rgba c);

  vec3 sky_color() const { return sky_; }

 private:
  struct mesh {
    GLuint vbo = 0;
    GLsizei count = 0;
  };
  const mesh& shape(std::string_view name) const;
  void quad_2d(float x, float y, float w, float h, rgba c, int mode);

  GLuint world_prog_ = 0, ui_prog_ = 0;
  GLint w_mvp_ = -1, w_model_ = -1, w_normal_ = -1, w_color_ = -1, w_light_ = -1, w_fog_ = -1,
        w_fog_range_ = -1, w_eye_ = -1, w_pattern_ = -1, w_offset_ = -1;
  GLint u_rect_ = -1, u_color_ = -1, u_mode_ = -1, u_tex_ = -1;
  std::map<std::string, mesh, std::less<>> meshes_;
  GLuint quad_vbo_ = 0;
  GLuint white_tex_ = 0;
  GLuint scaled_tex_ = 0;
  int scaled_w_ = 0, scaled_h_ = 0;
  int width_ = 1, height_ = 1;
  vec3 sky_{0.45F, 0.65F, 0.9F};
};

}  // namespace prowl
