/*
 * Draws the scene through OpenGL and supplies the flat rectangles, discs and textured quads the
 * interface is made of. The constructor builds two shader programs and a fixed set of unit meshes;
 * draw_world then chooses a view, skips what is too far or outside the frustum, and draws the rest
 * one mesh at a time. At lower quality the world goes into a corner of the frame, is copied to a
 * texture and stretched over the whole. The 2D calls rely on the program, buffer and size that
 * begin_2d sets, so it has to come before them.
 */
#include "app/window/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "app/window/frustum.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/orbit_camera.h"

namespace prowl {

// ---- maths ----------------------------------------------------------------------------------

mat4 operator*(const mat4& a, const mat4& b) {
  // Matrices are column-major as GL wants them: the element at a row and column c is m[c * 4 +
  // row]. The product applies b first, then a.
  mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

vec3 mat4::transform_point(vec3 p) const {
  float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  // Dividing by w gives perspective; a w near zero has no finite result, so the undivided point is
  // returned.
  return std::abs(w) > 1e-9F ? vec3{x / w, y / w, z / w} : vec3{x, y, z};
}

mat4 mat4::perspective(float fov_y_degrees, float aspect, float near_clip, float far_clip) {
  // Dividing by 360 rather than 180 gives half the angle in radians: 90 degrees becomes tan 45 =
  // 1, so f is 1. The -1 below puts -z into w, so the camera looks down -z, with the near plane at
  // depth -1 and the far one at 1. The two clip distances must differ and aspect must not be zero.
  float f = 1.0F / std::tan(fov_y_degrees * std::numbers::pi_v<float> / 360.0F);
  mat4 r;
  r.m = {f / aspect,
         0,
         0,
         0,
         0,
         f,
         0,
         0,
         0,
         0,
         (far_clip + near_clip) / (near_clip - far_clip),
         -1,
         0,
         0,
         2 * far_clip * near_clip / (near_clip - far_clip),
         0};
  return r;
}

namespace {
vec3 cross(vec3 a, vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
}  // namespace

mat4 mat4::look_at(vec3 eye, vec3 target, vec3 up) {
  vec3 f = (target - eye).normalized();
  // With the eye on its target there is no direction to look in, so forward along z stands in.
  if (f.length() < 0.5F) f = {0, 0, 1};
  // The scene's axes are left-handed (x right, y up, z forward), so right is up x forward.
  vec3 s = cross(up, f).normalized();
  // Looking straight up or down makes up and f parallel and their cross product zero, so x serves
  // as right.
  if (s.length() < 0.5F) s = {1, 0, 0};
  vec3 u = cross(f, s);
  mat4 r;
  // The rows are right, up and minus forward, which turns the scene's +z into the -z that
  // perspective expects. From an eye at (0, 0, -6) looking at the origin, the origin lands at z =
  // -6, six units ahead. This mirrors the scene and so reverses the winding of triangles on
  // screen, which matters if face culling is ever switched on.
  r.m = {s.x, u.x, -f.x, 0, s.y,          u.y,          -f.y,        0,
         s.z, u.z, -f.z, 0, -dot(s, eye), -dot(u, eye), dot(f, eye), 1};
  return r;
}

// A point is scaled, then rotated, then moved; the first three columns are the rotated axes, each
// stretched by its own scale.
mat4 mat4::trs(vec3 t, quat q, vec3 s) {
  vec3 xa = q.rotate({1, 0, 0}) * s.x, ya = q.rotate({0, 1, 0}) * s.y,
       za = q.rotate({0, 0, 1}) * s.z;
  mat4 r;
  r.m = {xa.x, xa.y, xa.z, 0, ya.x, ya.y, ya.z, 0, za.x, za.y, za.z, 0, t.x, t.y, t.z, 1};
  return r;
}

// ---- colours --------------------------------------------------------------------------------

vec3 named_color(std::string_view name, vec3 fallback) {
  // Tries a #rrggbb value, then a known word inside the name, then a colour hashed from the name.
  // The fallback is for an empty name alone.
  if (name.empty()) return fallback;
  if (name.size() == 7 && name[0] == '#') {
    auto hex = [&](std::size_t i) {
      unsigned v = 0;
      for (std::size_t k = i; k < i + 2; ++k) {
        char ch = name[k];
        // Tests run from the highest range down, as ASCII puts digits below capitals and capitals
        // below small letters. "#ff8000" gives 1, 0.502 and 0. The characters must be hex digits.
        v = v * 16 + static_cast<unsigned>(ch >= 'a'   ? ch - 'a' + 10
                                           : ch >= 'A' ? ch - 'A' + 10
                                                       : ch - '0');
      }
      return static_cast<float>(v) / 255.0F;
    };
    return {hex(1), hex(3), hex(5)};
  }
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return std::tolower(ch); });
  // The order decides, as the first word found anywhere in the name wins: "NightSnow" is snow, not
  // night.
  static const std::pair<const char*, vec3> words[] = {
      {"snow", {0.86F, 0.9F, 0.96F}},    {"desert", {0.93F, 0.76F, 0.5F}},
      {"night", {0.08F, 0.1F, 0.25F}},   {"jungle", {0.3F, 0.6F, 0.35F}},
      {"forest", {0.25F, 0.5F, 0.3F}},   {"sunset", {0.95F, 0.55F, 0.35F}},
      {"white", {0.95F, 0.95F, 0.95F}},  {"black", {0.1F, 0.1F, 0.1F}},
      {"gold", {0.95F, 0.75F, 0.2F}},    {"yellow", {0.95F, 0.85F, 0.3F}},
      {"orange", {0.95F, 0.55F, 0.15F}}, {"brown", {0.5F, 0.33F, 0.18F}},
      {"red", {0.85F, 0.2F, 0.15F}},     {"green", {0.3F, 0.7F, 0.3F}},
      {"blue", {0.25F, 0.45F, 0.9F}},    {"grey", {0.5F, 0.5F, 0.5F}},
      {"gray", {0.5F, 0.5F, 0.5F}},      {"sky", {0.45F, 0.65F, 0.9F}},
  };
  for (const auto& [word, c] : words)
    if (lower.find(word) != std::string::npos) return c;
  // An FNV-1a hash gives a name the same colour in each run. One byte feeds each channel, from
  // 0.35 for 0 to 0.95 for 255, so the result is never very dark.
  uint32_t h = 2166136261U;
  for (unsigned char ch : lower) h = (h ^ ch) * 16777619U;
  return {0.35F + static_cast<float>(h & 0xFF) / 255.0F * 0.6F,
          0.35F + static_cast<float>((h >> 8) & 0xFF) / 255.0F * 0.6F,
          0.35F + static_cast<float>((h >> 16) & 0xFF) / 255.0F * 0.6F};
}

// ---- view -----------------------------------------------------------------------------------

view_setup choose_view(const engine& eng) {
  // The lens and cull distances come from the camera, but the position follows the player whenever
  // there is one; the camera's own place is used only without a player. With no scene the defaults
  // are returned.
  view_setup v;
  if (!eng.has_scene()) return v;
  const camera* cam = eng.find_component<camera>();
  if (cam) {
    v.fov = cam->field_of_view;
    v.far_clip = cam->far_clip;
    // Borrowed from the camera, so the view must not be kept longer than the camera lives.
    v.camera_cull = cam->layer_cull_distances.data();
  }
  const scene_object* player = nullptr;
  for (const auto& o : eng.active_scene().objects())
    if (!o->destroyed() && o->active_in_hierarchy() && o->compare_tag("Player")) {
      player = o.get();
      break;
    }
  if (player) {
    float distance = 6, height = 3;
    vec3 f = player->forward();
    // The angle is measured from +z towards +x, which is why x comes first here and dir below
    // takes its sine for x.
    float yaw = std::atan2(f.x, f.z);
    if (const auto* orbit = eng.find_component<orbit_camera>()) {
      distance = orbit->distance;
      height = orbit->height;
      yaw = orbit->horizontal_angle * std::numbers::pi_v<float> / 180.0F;
    }
    vec3 p = player->position();
    vec3 dir{std::sin(yaw), 0, std::cos(yaw)};
    // For a player at the origin with yaw 0 and the default 6 and 3, the eye is at (0, 3, -6) and
    // looks at (0, 1, 0), a little above the player's position.
    v.eye = p - dir * distance + vec3{0, height, 0};
    v.target = p + vec3{0, 1, 0};
  } else if (cam) {
    v.eye = cam->object().position();
    v.target = v.eye + cam->object().forward();
  }
  return v;
}

// The camera's far clip caps each level: at level 2 a far clip of 100 gives 100, not 150.
float quality_draw_distance(int quality_level, float far_clip) {
  float d = quality_level <= 1 ? 60.0F : quality_level == 2 ? 150.0F : far_clip;
  return std::min(d, far_clip);
}

// The factor applies to width and height alike, so 0.5 leaves a quarter of the pixels to shade.
float quality_resolution_scale(int quality_level) {
  return quality_level <= 1 ? 0.5F : quality_level == 2 ? 0.75F : 1.0F;
}

// ---- meshes ---------------------------------------------------------------------------------

namespace {

// Eight floats in this order; draw_world's attribute offsets of 0, 3 and 6 floats depend on it.
struct vertex {
  float p[3], n[3], uv[2];
};

// The three corners share one normal, which gives the flat-shaded look. Its direction follows from
// the corner order, so swapping two corners lights the triangle from the wrong side.
void tri(std::vector<vertex>& out, vec3 a, vec3 b, vec3 c, vec2 ta, vec2 tb, vec2 tc) {
  vec3 n = cross(b - a, c - a).normalized();
  for (auto [p, t] : {std::pair{a, ta}, std::pair{b, tb}, std::pair{c, tc}})
    out.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {t.x, t.y}});
}

// Corners go round the edge, starting so that cross(b - a, c - a) points outwards; the split runs
// from a to c.
void quad(std::vector<vertex>& out, vec3 a, vec3 b, vec3 c, vec3 d) {
  tri(out, a, b, c, {0, 0}, {1, 0}, {1, 1});
  tri(out, a, c, d, {0, 0}, {1, 1}, {0, 1});
}

// This and the other shapes fit a unit cube about the origin. An object's scale is therefore its
// size, and draw_world can bound it by half the length of that scale.
std::vector<vertex> make_box() {
  std::vector<vertex> v;
  const float h = 0.5F;
  quad(v, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
  quad(v, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -z
  quad(v, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +x
  quad(v, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
  quad(v, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +y
  quad(v, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -y
  return v;
}

std::vector<vertex> make_sphere() {
  std::vector<vertex> v;
  const int rings = 8, segs = 12;
  auto at = [&](int r, int s) {
    float th = std::numbers::pi_v<float> * static_cast<float>(r) / rings;
    float ph = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / segs;
    return vec3{0.5F * std::sin(th) * std::cos(ph), 0.5F * std::cos(th),
                0.5F * std::sin(th) * std::sin(ph)};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segs; ++s) {
      vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      // One coordinate for the whole patch, so stripes change by segment: with no offset, u * 4
      // has the fraction 0 at s = 0, 0.33 at 1 and 0.67 at 2, and only the last is bright.
      vec2 t{static_cast<float>(s) / segs, static_cast<float>(r) / rings};
      // At the top pole a and b coincide, and at the bottom one c and d do. Those triangles would
      // have no area and no normal, so they are left out, giving 168 triangles.
      if (r > 0) tri(v, a, b, c, t, t, t);
      if (r < rings - 1) tri(v, a, c, d, t, t, t);
    }
  return v;
}

// Both shapes share the bottom cap. A cone closes each segment with one triangle to the tip; a
// cylinder needs two for the side and one for the top cap.
std::vector<vertex> make_round(bool cone) {
  std::vector<vertex> v;
  const int segs = 12;
  auto rim = [&](int s, float y) {
    float ph = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / segs;
    return vec3{0.5F * std::cos(ph), y, 0.5F * std::sin(ph)};
  };
  for (int s = 0; s < segs; ++s) {
    vec3 a = rim(s, -0.5F), b = rim(s + 1, -0.5F);
    vec2 t{static_cast<float>(s) / segs, 0};
    tri(v, {0, -0.5F, 0}, a, b, t, t, t);
    if (cone) {
      tri(v, a, {0, 0.5F, 0}, b, t, t, t);
    } else {
      vec3 c = rim(s + 1, 0.5F), d = rim(s, 0.5F);
      tri(v, a, d, c, t, t, t);
      tri(v, a, c, b, t, t, t);
      tri(v, {0, 0.5F, 0}, c, d, t, t, t);
    }
  }
  return v;
}

GLuint compile(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    // The log has to be read before the shader is deleted. The exception carries it to the caller,
    // and the web page's main logs it and stops.
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader: ") + log);
  }
  return s;
}

GLuint link(const char* vs, const char* fs) {
  GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  // Locations take effect only at the link, so they are bound first. Both programs use the same
  // numbers, which lets attribute 0 stay enabled between world and interface.
  glBindAttribLocation(p, 0, "a_pos");
  glBindAttribLocation(p, 1, "a_normal");
  glBindAttribLocation(p, 2, "a_uv");
  glLinkProgram(p);
  // GL keeps an attached shader until its program goes, so these can be released now whether or
  // not the link worked.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(p);
    throw std::runtime_error("shader program does not link");
  }
  return p;
}

// The normal goes in with w = 0, so that a translation could not shift it; v_world stays in scene
// units because the fog measures real distance from the eye.
const char* world_vs = R"(
attribute vec3 a_pos; attribute vec3 a_normal; attribute vec2 a_uv;
uniform mat4 u_mvp; uniform mat4 u_model; uniform mat4 u_normal;
varying vec3 v_normal; varying vec2 v_uv; varying vec3 v_world;
void main() {
  v_normal = (u_normal * vec4(a_normal, 0.0)).xyz;
  v_uv = a_uv;
  v_world = (u_model * vec4(a_pos, 1.0)).xyz;
  gl_Position = u_mvp * vec4(a_pos, 1.0);
})";

// Flat light from one sun plus ambient; a striped pattern shows textures that scroll; fog fades
// the world into the sky towards the draw distance.
const char* world_fs = R"(
precision mediump float;
varying vec3 v_normal; varying vec2 v_uv; varying vec3 v_world;
uniform vec3 u_color; uniform vec3 u_light; uniform vec3 u_fog; uniform vec2 u_fog_range;
uniform vec3 u_eye; uniform float u_pattern; uniform vec2 u_offset;
void main() {
  float diffuse = max(dot(normalize(v_normal), u_light), 0.0);
  vec3 c = u_color * (0.45 + 0.55 * diffuse);
  if (u_pattern > 0.5) c *= 0.75 + 0.25 * step(0.5, fract((v_uv.x + u_offset.x) * 4.0));
  float d = distance(v_world, u_eye);
  float fog = clamp((d - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 0.001), 0.0, 1.0);
  gl_FragColor = vec4(mix(c, u_fog, fog), 1.0);
})";

// Positions run from 0 to 1, and u_rect holds the corner and size in clip space. The v coordinate
// is flipped so that an image's first row appears at the top.
const char* ui_vs = R"(
attribute vec3 a_pos;
uniform vec4 u_rect;
varying vec2 v_uv;
void main() {
  v_uv = vec2(a_pos.x, 1.0 - a_pos.y);
  gl_Position = vec4(u_rect.xy + a_pos.xy * u_rect.zw, 0.0, 1.0);
})";

// Mode 0: solid colour; 1: texture tinted; 2: a disc inside the rectangle.
const char* ui_fs = R"(
precision mediump float;
varying vec2 v_uv;
uniform vec4 u_color; uniform float u_mode; uniform sampler2D u_tex;
void main() {
  vec4 c = u_color;
  if (u_mode > 1.5) {
    vec2 d = v_uv - vec2(0.5);
    if (dot(d, d) > 0.25) discard;
  } else if (u_mode > 0.5) {
    c *= texture2D(u_tex, v_uv);
  }
  gl_FragColor = c;
})";

}  // namespace

// Needs a current GL context, which the web page creates beforehand, and throws when a shader does
// not build.
gl_renderer::gl_renderer() {
  world_prog_ = link(world_vs, world_fs);
  ui_prog_ = link(ui_vs, ui_fs);
  w_mvp_ = glGetUniformLocation(world_prog_, "u_mvp");
  w_model_ = glGetUniformLocation(world_prog_, "u_model");
  w_normal_ = glGetUniformLocation(world_prog_, "u_normal");
  w_color_ = glGetUniformLocation(world_prog_, "u_color");
  w_light_ = glGetUniformLocation(world_prog_, "u_light");
  w_fog_ = glGetUniformLocation(world_prog_, "u_fog");
  w_fog_range_ = glGetUniformLocation(world_prog_, "u_fog_range");
  w_eye_ = glGetUniformLocation(world_prog_, "u_eye");
  w_pattern_ = glGetUniformLocation(world_prog_, "u_pattern");
  w_offset_ = glGetUniformLocation(world_prog_, "u_offset");
  u_rect_ = glGetUniformLocation(ui_prog_, "u_rect");
  u_color_ = glGetUniformLocation(ui_prog_, "u_color");
  u_mode_ = glGetUniformLocation(ui_prog_, "u_mode");
  u_tex_ = glGetUniformLocation(ui_prog_, "u_tex");

  auto upload = [&](const std::string& name, const std::vector<vertex>& v) {
    mesh m;
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(vertex)), v.data(),
                 GL_STATIC_DRAW);
    m.count = static_cast<GLsizei>(v.size());
    meshes_[name] = m;
  };
  upload("box", make_box());
  upload("sphere", make_sphere());
  upload("cylinder", make_round(false));
  upload("cone", make_round(true));
  // The plane lies flat facing up, while the quad stands upright facing +z.
  std::vector<vertex> plane, flat;
  quad(plane, {-0.5F, 0, 0.5F}, {0.5F, 0, 0.5F}, {0.5F, 0, -0.5F}, {-0.5F, 0, -0.5F});
  quad(flat, {-0.5F, -0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}, {-0.5F, 0.5F, 0});
  upload("plane", plane);
  upload("quad", flat);

  // Two triangles covering the square from 0 to 1, three floats a corner to match begin_2d's
  // attribute layout.
  const float unit[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
  glGenBuffers(1, &quad_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof unit, unit, GL_STATIC_DRAW);

  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_tex_);
  glBindTexture(GL_TEXTURE_2D, white_tex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps, and a texture without them counts as
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Only the name is made here; draw_world gives it storage once a reduced size is in use.
  glGenTextures(1, &scaled_tex_);
}

// The context that made these objects has to be current here too.
gl_renderer::~gl_renderer() {
  for (auto& [name, m] : meshes_) glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &quad_vbo_);
  glDeleteTextures(1, &white_tex_);
  glDeleteTextures(1, &scaled_tex_);
  glDeleteProgram(world_prog_);
  glDeleteProgram(ui_prog_);
}

const gl_renderer::mesh& gl_renderer::shape(std::string_view name) const {
  auto it = meshes_.find(name);
  // An unknown shape is drawn as a box, so the "box" mesh must stay among the uploads.
  return it != meshes_.end() ? it->second : meshes_.find("box")->second;
}

// The counts cover enabled visuals only: culled ones failed the distance or frustum test, and
// snowflakes are in neither figure.
world_stats gl_renderer::draw_world(const engine& eng, int width, int height) {
  world_stats stats;
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  const graphics_settings& gfx = eng.graphics();
  sky_ = named_color(gfx.sky_material, {0.45F, 0.65F, 0.9F});

  // Low qualities draw the world into a smaller part of the frame and stretch it afterwards.
  float scale = quality_resolution_scale(gfx.quality_level);
  // An 800 by 600 frame at quality 2 is drawn as 600 by 450; the floor of 1 keeps tiny windows
  // from reaching zero.
  int vw = std::max(1, static_cast<int>(static_cast<float>(width_) * scale));
  int vh = std::max(1, static_cast<int>(static_cast<float>(height_) * scale));
  glViewport(0, 0, width_, height_);
  glClearColor(sky_.x, sky_.y, sky_.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!eng.has_scene()) return stats;
  glViewport(0, 0, vw, vh);

  view_setup view = choose_view(eng);
  float draw_distance = quality_draw_distance(gfx.quality_level, view.far_clip);
  // Taken from the full size, since the smaller picture is stretched back to it.
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  // A far plane of at least 1 stays beyond the near plane at 0.1, whatever the settings say.
  mat4 vp = mat4::perspective(vertical_fov_for(view.fov, aspect), aspect, 0.1F,
                              std::max(draw_distance, 1.0F)) *
            mat4::look_at(view.eye, view.target, {0, 1, 0});
  const view_frustum frustum(vp.m.data());

  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(world_prog_);
  vec3 light = vec3{0.4F, 0.8F, 0.3F}.normalized();
  glUniform3f(w_light_, light.x, light.y, light.z);
  glUniform3f(w_fog_, sky_.x, sky_.y, sky_.z);
  // With a draw distance of 150 the fog starts at 90 and is complete at 150, which hides objects
  // vanishing at the limit.
  glUniform2f(w_fog_range_, draw_distance * 0.6F, draw_distance);
  glUniform3f(w_eye_, view.eye.x, view.eye.y, view.eye.z);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);

  // Skips the buffer and attribute setup while neighbouring visuals share a mesh. GL never hands
  // out buffer name 0, so the first draw does bind.
  GLuint bound = 0;
  auto draw = [&](const mesh& m, const mat4& model, vec3 color, bool pattern, vec2 offset, quat r,
                  vec3 s) {
    if (bound != m.vbo) {
      glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(vertex), nullptr);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(vertex),
                            reinterpret_cast<void*>(3 * sizeof(float)));
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(vertex),
                            reinterpret_cast<void*>(6 * sizeof(float)));
      bound = m.vbo;
    }
    // Normals take the inverse scale to stay perpendicular to stretched surfaces. With scale (2,
    // 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) and the surface direction (1, -1, 0) becomes
    // (2, -1, 0), whose dot product is still 0. A scale near zero gives 0 instead of a huge
    // number.
    auto inv = [](float f) { return std::abs(f) > 1e-6F ? 1.0F / f : 0.0F; };
    mat4 normal = mat4::trs({}, r, {inv(s.x), inv(s.y), inv(s.z)});
    mat4 mvp = vp * model;
    glUniformMatrix4fv(w_mvp_, 1, GL_FALSE, mvp.m.data());
    glUniformMatrix4fv(w_model_, 1, GL_FALSE, model.m.data());
    glUniformMatrix4fv(w_normal_, 1, GL_FALSE, normal.m.data());
    glUniform3f(w_color_, color.x, color.y, color.z);
    glUniform1f(w_pattern_, pattern ? 1.0F : 0.0F);
    glUniform2f(w_offset_, offset.x, offset.y);
    glDrawArrays(GL_TRIANGLES, 0, m.count);
  };

  bool snow = false;
  for (component* c : eng.active_scene().components()) {
    auto* v = dynamic_cast<visual*>(c);
    if (!v || v->destroyed() || !v->is_active_and_enabled()) continue;
    const scene_object& o = v->object();
    vec3 pos = o.position();
    // Clamped because it indexes both tables of layer distances.
    int layer = std::clamp(o.layer(), 0, 31);
    float limit = draw_distance;
    // The shortest positive distance wins, and zero or less sets no limit: 150 overall, 80 from
    // the settings and 0 from the camera give 80.
    if (float g = gfx.layer_cull_distances[static_cast<std::size_t>(layer)]; g > 0)
      limit = std::min(limit, g);
    if (view.camera_cull)
      if (float cl = view.camera_cull[layer]; cl > 0) limit = std::min(limit, cl);
    if (distance(pos, view.eye) > limit) {
      ++stats.culled;
      continue;
    }
    vec3 s = scale_each(o.lossy_scale(), v->size);
    // Half the diagonal of the scaled unit cube encloses the shape however it is turned: a scale
    // of (2, 2, 1) has length 3, so the radius is 1.5.
    if (!frustum.may_see(pos, 0.5F * s.length())) {
      ++stats.culled;
      continue;
    }
    quat r = o.rotation();
    // A material name outranks the visual's own colour. No image is sampled for the world; having
    // a texture name merely turns the stripes on.
    vec3 color = v->material.empty() ? v->color : named_color(v->material, v->color);
    draw(shape(v->shape), mat4::trs(pos, r, s), color, !v->texture.empty(), v->texture_offset, r,
         s);
    ++stats.drawn;
  }
  // Snow falls around the view wherever the scene's snow effect is on.
  for (const auto& o : eng.active_scene().objects())
    if (!o->destroyed() && o->active_in_hierarchy() && o->name() == "SnowParticals") snow = true;
  if (snow) {
    const mesh& flake = shape("box");
    auto t = static_cast<float>(eng.time());
    // Each flake's place follows from its index and the time alone, so nothing is stored between
    // frames. Flakes spread 12 units either way around the target and fall from 10 above it to 2
    // below; at 1.5 units a second that takes 8 seconds, then repeats.
    for (int i = 0; i < 160; ++i) {
      float fx = std::fmod(static_cast<float>(i) * 7.31F, 24.0F) - 12.0F;
      float fz = std::fmod(static_cast<float>(i) * 3.97F, 24.0F) - 12.0F;
      float fy = 10.0F - std::fmod(t * 1.5F + static_cast<float>(i) * 0.73F, 12.0F);
      vec3 p = view.target + vec3{fx, fy, fz};
      vec3 s{0.08F, 0.08F, 0.08F};
      draw(flake, mat4::trs(p, {}, s), {1, 1, 1}, false, {}, {}, s);
    }
  }
  // The 2D buffer holds positions only, so the other two arrays must be off before it is drawn.
  glDisableVertexAttribArray(1);
  glDisableVertexAttribArray(2);
  glDisable(GL_DEPTH_TEST);

  if (vw != width_ || vh != height_) {
    glBindTexture(GL_TEXTURE_2D, scaled_tex_);
    // Storage is made anew only when the size changes; other frames copy into what is there.
    if (scaled_w_ != vw || scaled_h_ != vh) {
      // RGB: a copy may not ask for channels the framebuffer lacks (a page's has no alpha).
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, vw, vh, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
      // GLES 2 samples sizes that are not powers of two only without mipmaps and with clamped
      // edges.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      scaled_w_ = vw;
      scaled_h_ = vh;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, vw, vh);
    begin_2d(width_, height_);
    // begin_2d has just switched blending on, but the copy must replace what is in the frame.
    glDisable(GL_BLEND);
    // The copy is upright in GL's bottom-up rows, so it is drawn without the UI's flip.
    glUseProgram(ui_prog_);
    glUniform4f(u_rect_, -1, 1, 2, -2);  // the top of the quad takes the top rows of the copy
    quad_2d(0, 0, 0, 0, {1, 1, 1, 1}, -1);
  }
  glViewport(0, 0, width_, height_);
  return stats;
}

// Call this again after draw_world or anything else that changes the program, buffer or viewport.
// The size given here is what later pixel positions are measured against.
void gl_renderer::begin_2d(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui_prog_);
  // The sampler reads unit 0, and that unit is made active so that later texture binds land there.
  glUniform1i(u_tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
}

// Pixels, counted from the bottom left, become clip space from -1 to 1: in a width of 800, x = 200
// gives -0.5 and w = 400 gives 1. A negative mode draws draw_world's scaled copy as a plain
// texture and ignores the position arguments, because the caller has already set u_rect.
void gl_renderer::quad_2d(float x, float y, float w, float h, rgba c, int mode) {
  if (mode >= 0) {
    float sx = 2.0F / static_cast<float>(width_), sy = 2.0F / static_cast<float>(height_);
    glUniform4f(u_rect_, x * sx - 1, y * sy - 1, w * sx, h * sy);
  } else {
    glBindTexture(GL_TEXTURE_2D, scaled_tex_);
    mode = 1;
  }
  glUniform4f(u_color_, c.r, c.g, c.b, c.a);
  glUniform1f(u_mode_, static_cast<float>(mode));
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

void gl_renderer::rect(float x, float y, float w, float h, rgba c) { quad_2d(x, y, w, h, c, 0); }
void gl_renderer::disc(float x, float y, float w, float h, rgba c) { quad_2d(x, y, w, h, c, 2); }

void gl_renderer::textured(GLuint tex, float x, float y, float w, float h, rgba c) {
  glBindTexture(GL_TEXTURE_2D, tex);
  quad_2d(x, y, w, h, c, 1);
}

}  // namespace prowl
