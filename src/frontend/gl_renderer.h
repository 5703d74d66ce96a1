#pragma once
// Draws the loaded scene on OpenGL ES 2.0 calls only (shaders and vertex buffers), so the same
// code can serve a phone or a browser: the world's visuals with flat lighting, then 2D quads.
#include <GLES2/gl2.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/model.h"
#include "engine/model_player.h"
#include "engine/terrain.h"
#include "platform/graphics.h"

namespace prowl {

class engine;
class visual;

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
// The view is shaken a moment after a blow (the eye and what it looks at moved together, so the
// camera keeps its heading); with reduced motion there is no shake.
view_setup choose_view(const engine& eng);

// How far a blow's shake moves the view now: fading to nothing over shake_seconds.
inline constexpr double shake_seconds = 0.35;
vec3 shake_offset(const graphics_settings& g, double now);

// How far the world is drawn at a quality level (1 low, 2 medium, 3 high) and how much of the
// window's resolution it is drawn at.
float quality_draw_distance(int quality_level, float far_clip);
float quality_resolution_scale(int quality_level);

struct world_stats {
  int drawn = 0;
  int culled = 0;
  int models = 0;  // of the drawn, how many were skinned models
  // Tiles of the ground and scenery drawn and left out (out of view or beyond the fog), and
  // the triangles of those drawn.
  int tiles_drawn = 0;
  int tiles_culled = 0;
  long ground_triangles = 0;
};

// The sun's direction (towards the sun) and the fog's range for a draw distance: the fog closes
// before the draw distance, so what is culled has already faded into the sky.
vec3 sun_direction();
vec2 fog_range(float draw_distance);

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
  // The environment the last frame's ground was drawn for (the minimap paints the same ground).
  terrain::biome biome() const { return biome_; }

  // Draws one model alone, seen from its side, at an animation time (a clip name the model has,
  // or the bind pose) into the pixel cell x, y, w, h of the frame: the art preview.
  void draw_model_preview(const model& m, std::string_view clip, float time, std::string_view coat,
                          int x, int y, int w, int h, vec3 background);

  // Whether the GL is a software rasterizer, which draws the world at full size at every
  // quality; tests turn it off to draw a GPU's reduced-size picture on the software GL.
  bool software() const { return software_; }
  void set_software(bool on) { software_ = on; }

  // The environments whose ground and scenery the GPU holds now.
  std::size_t grounds_held() const { return ground_.size(); }

 private:
  struct mesh {
    GLuint vbo = 0;
    GLsizei count = 0;
  };
  struct gpu_model {
    GLuint vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  struct model_state {
    model_player player;
    vec3 last_pos;
    double last_time = -1;
  };
  struct static_mesh {
    GLuint vbo = 0;
    GLsizei count = 0;
  };
  // One buffer, its triangles in tiles that are culled one by one.
  struct tiled_mesh {
    struct range {
      // The tile's versions by scenery_detail (fine, coarse, far); a count of -1: none made,
      // the finer one stands in.
      std::array<GLint, 3> first{};
      std::array<GLsizei, 3> count{0, -1, -1};
      vec3 centre;
      float radius = 0;
    };
    GLuint vbo = 0;
    std::vector<range> tiles;
    vec3 sky;  // the sky its light was worked out for
  };
  const mesh& shape(std::string_view name) const;
  void quad_2d(float x, float y, float w, float h, rgba c, int mode);
  const gpu_model& upload(const model& m);
  void draw_skinned(const model& m, const std::vector<affine>& skin, const float* mvp,
                    const float* model_m, const coat& c);
  void begin_skinned(vec3 eye, float draw_distance);
  void draw_ground(terrain::biome b, bool small, const float* vp, vec3 eye, vec2 fog,
                   world_stats& stats);
  const model* find_model(const engine& eng, const std::string& name);

  GLuint skin_prog_ = 0, color_prog_ = 0, ground_prog_ = 0;
  GLint g_mvp_ = -1, g_fog_ = -1, g_fog_range_ = -1, g_eye_ = -1;
  GLint s_mvp_ = -1, s_model_ = -1, s_bones_ = -1, s_base_ = -1, s_fur_ = -1, s_accent_ = -1,
        s_dark_ = -1, s_spots_ = -1, s_sun_ = -1, s_sky_ = -1, s_fog_ = -1, s_fog_range_ = -1,
        s_eye_ = -1;
  GLint c_mvp_ = -1, c_model_ = -1, c_sun_ = -1, c_sky_ = -1, c_fog_ = -1, c_fog_range_ = -1,
        c_eye_ = -1;
  GLint w_time_ = -1, w_alpha_ = -1;
  std::unique_ptr<model_library> library_;
  std::string library_dir_;
  std::map<const model*, gpu_model> gpu_models_;
  std::unordered_map<const visual*, model_state> states_;
  const void* states_scene_ = nullptr;
  std::map<std::pair<int, bool>, tiled_mesh> ground_, scenery_;
  std::map<std::string, static_mesh, std::less<>> props_;
  std::vector<affine> skin_scratch_;
  terrain::biome biome_ = terrain::biome::desert;

  GLuint world_prog_ = 0, ui_prog_ = 0;
  GLint w_mvp_ = -1, w_model_ = -1, w_normal_ = -1, w_color_ = -1, w_light_ = -1, w_fog_ = -1,
        w_fog_range_ = -1, w_eye_ = -1, w_pattern_ = -1, w_offset_ = -1;
  GLint u_rect_ = -1, u_color_ = -1, u_mode_ = -1, u_tex_ = -1;
  std::map<std::string, mesh, std::less<>> meshes_;
  GLuint quad_vbo_ = 0;
  GLuint flake_vbo_ = 0;  // this frame's snowflakes
  std::vector<float> flake_scratch_;
  GLuint white_tex_ = 0;
  // Low and medium draw the world into a framebuffer of their own at the reduced size and stretch
  // it over the frame: copying it out of the frame instead cost a software GL more than drawing
  // the whole frame at full size.
  GLuint scaled_tex_ = 0;
  GLuint stretch_prog_ = 0;
  bool software_ = false;  // a software rasterizer: the world is drawn at the frame's own size
  GLuint blit_prog_ = 0;
  GLuint scaled_fbo_ = 0, scaled_depth_ = 0;
  int scaled_w_ = 0, scaled_h_ = 0;
  bool scaled_fbo_ok_ = false;
  // Binds the reduced-size framebuffer (made or resized as needed); false when the GL refuses it.
  bool bind_scaled_target(int w, int h);
  int width_ = 1, height_ = 1;
  vec3 sky_{0.45F, 0.65F, 0.9F};
};

}  // namespace prowl
