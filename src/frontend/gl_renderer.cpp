#include "frontend/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <map>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/orbit_camera.h"
#include "frontend/frustum.h"
#include "frontend/gl_program.h"
#include "frontend/multisample.h"
#include "frontend/world_art.h"

namespace prowl {

// ---- maths ----------------------------------------------------------------------------------

mat4 operator*(const mat4& a, const mat4& b) {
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
  return std::abs(w) > 1e-9F ? vec3{x / w, y / w, z / w} : vec3{x, y, z};
}

mat4 mat4::perspective(float fov_y_degrees, float aspect, float near_clip, float far_clip) {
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
  if (f.length() < 0.5F) f = {0, 0, 1};
  // The scene's axes are left-handed (x right, y up, z forward), so right is up x forward.
  vec3 s = cross(up, f).normalized();
  if (s.length() < 0.5F) s = {1, 0, 0};
  vec3 u = cross(f, s);
  mat4 r;
  r.m = {s.x, u.x, -f.x, 0, s.y,          u.y,          -f.y,        0,
         s.z, u.z, -f.z, 0, -dot(s, eye), -dot(u, eye), dot(f, eye), 1};
  return r;
}

mat4 mat4::trs(vec3 t, quat q, vec3 s) {
  vec3 xa = q.rotate({1, 0, 0}) * s.x, ya = q.rotate({0, 1, 0}) * s.y,
       za = q.rotate({0, 0, 1}) * s.z;
  mat4 r;
  r.m = {xa.x, xa.y, xa.z, 0, ya.x, ya.y, ya.z, 0, za.x, za.y, za.z, 0, t.x, t.y, t.z, 1};
  return r;
}

// ---- colours --------------------------------------------------------------------------------

vec3 named_color(std::string_view name, vec3 fallback) {
  if (name.empty()) return fallback;
  if (name.size() == 7 && name[0] == '#') {
    auto hex = [&](std::size_t i) {
      unsigned v = 0;
      for (std::size_t k = i; k < i + 2; ++k) {
        char ch = name[k];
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
  uint32_t h = 2166136261U;
  for (unsigned char ch : lower) h = (h ^ ch) * 16777619U;
  return {0.35F + static_cast<float>(h & 0xFF) / 255.0F * 0.6F,
          0.35F + static_cast<float>((h >> 8) & 0xFF) / 255.0F * 0.6F,
          0.35F + static_cast<float>((h >> 16) & 0xFF) / 255.0F * 0.6F};
}

// ---- view -----------------------------------------------------------------------------------

namespace {

// The trees and rocks the camera must keep out of near `focus`: the environment's scattered ones
// (placed once per environment and quality, as they are drawn) and the levels' own dressing.
std::vector<camera_blocker> blockers_near(const engine& eng, vec3 focus, float reach) {
  static std::map<std::pair<int, bool>, std::vector<camera_blocker>> scattered;
  std::vector<camera_blocker> out;
  auto near = [&](const camera_blocker& b) {
    return std::hypot(b.x - focus.x, b.z - focus.z) < reach + b.radius;
  };
  const bool small = eng.graphics().quality_level >= 2;
  for (component* c : eng.active_scene().components()) {
    auto* v = dynamic_cast<visual*>(c);
    if (!v || v->destroyed() || !v->is_active_and_enabled()) continue;
    if (v->shape == "terrain") {
      const terrain::biome b =
          terrain::biome_of(v->material.empty() ? v->object().name() : v->material);
      auto key = std::pair{static_cast<int>(b), small};
      auto it = scattered.find(key);
      if (it == scattered.end()) {
        std::vector<camera_blocker> all;
        scatter_scenery(b, small, scenery_detail::far, &all);
        it = scattered.emplace(key, std::move(all)).first;
      }
      for (const camera_blocker& k : it->second)
        if (near(k)) out.push_back(k);
    } else if (v->shape == "prop_tree" || v->shape == "prop_rock" || v->shape == "prop_den") {
      // Dressing pieces are about a metre across and as tall, scaled by their object.
      const vec3 at = v->object().position();
      const vec3 s = scale_each(v->object().lossy_scale(), v->size);
      const float tall = v->shape == "prop_tree" ? 3.0F : 1.0F;
      camera_blocker k{at.x, at.z, 0.5F * std::max(std::abs(s.x), std::abs(s.z)),
                       at.y + tall * std::abs(s.y)};
      if (near(k)) out.push_back(k);
    }
  }
  return out;
}

}  // namespace

view_setup choose_view(const engine& eng) {
  view_setup v;
  if (!eng.has_scene()) return v;
  const camera* cam = eng.find_component<camera>();
  if (cam) {
    v.fov = cam->field_of_view;
    v.far_clip = cam->far_clip;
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
    float yaw = std::atan2(f.x, f.z);
    if (const auto* orbit = eng.find_component<orbit_camera>()) {
      distance = orbit->distance;
      height = orbit->height;
      yaw = orbit->horizontal_angle * std::numbers::pi_v<float> / 180.0F;
    }
    vec3 p = player->position();
    vec3 dir{std::sin(yaw), 0, std::cos(yaw)};
    v.eye = p - dir * distance + vec3{0, height, 0};
    // Pulled in toward the cheetah rather than left inside a tree, a rock or a hill.
    const vec3 focus = p + vec3{0, 1, 0};
    v.eye = orbit_camera::pull_in(focus, v.eye, blockers_near(eng, focus, distance + 1));
    // Aimed past the cheetah rather than at it: the horizon sits in the upper third and the
    // way ahead shows, with the cheetah in the lower middle.
    v.target = p + dir * (0.5F * distance) + vec3{0, 0.5F, 0};
  } else if (cam) {
    v.eye = cam->object().position();
    v.target = v.eye + cam->object().forward();
  }
  const vec3 shake = shake_offset(eng.graphics(), eng.unscaled_time());
  v.eye = v.eye + shake;
  v.target = v.target + shake;
  return v;
}

vec3 shake_offset(const graphics_settings& g, double now) {
  const double age = now - g.shake_at;
  if (g.reduced_motion || g.shake <= 0 || age < 0 || age >= shake_seconds) return {};
  const auto fade = static_cast<float>(1 - age / shake_seconds);
  const auto a = static_cast<float>(age);
  return vec3{std::sin(a * 61.0F), 0.6F * std::cos(a * 47.0F), 0} * (g.shake * fade);
}

float quality_draw_distance(int quality_level, float far_clip) {
  float d = quality_level <= 1 ? 60.0F : quality_level == 2 ? 150.0F : far_clip;
  return std::min(d, far_clip);
}

// High and behind the usual chase camera, so the faces the player sees are lit.
vec3 sun_direction() { return vec3{0.45F, 0.85F, -0.4F}.normalized(); }

vec2 fog_range(float draw_distance) {
  float end = std::min(draw_distance * 0.95F, 320.0F);
  return {end * 0.45F, end};
}

float quality_resolution_scale(int quality_level) {
  return quality_level <= 1 ? 0.5F : quality_level == 2 ? 0.75F : 1.0F;
}

// ---- meshes ---------------------------------------------------------------------------------

namespace {

// Faces wound counter-clockwise about their outward normal in the scene's left-handed axes
// come out clockwise on the screen.
constexpr GLenum outward_front_face = GL_CW;

struct vertex {
  float p[3], n[3], uv[2];
};

// A ground or scenery corner with its light in its colour, a byte a channel (16 bytes a corner,
// not 24: the ground and scenery are most of what a level gives the GPU).
struct lit_vertex {
  float p[3];
  uint8_t c[4];
};

// The light of color_vs, for the sun of sun_direction() and a sky.
lit_vertex lit_by_sun(const colored_vertex& v, vec3 sky) {
  vec3 n = vec3{v.normal[0], v.normal[1], v.normal[2]}.normalized();
  float sun = std::max(dot(n, sun_direction()), 0.0F);
  float up = 0.5F + 0.5F * n.y;
  lit_vertex out{{v.pos[0], v.pos[1], v.pos[2]}, {0, 0, 0, 255}};
  const vec3 ground_light{0.45F, 0.4F, 0.34F}, sunlight{1.0F, 0.96F, 0.88F};
  for (int k = 0; k < 3; ++k) {
    float sky_k = k == 0 ? sky.x : k == 1 ? sky.y : sky.z;
    float ground_k = k == 0 ? ground_light.x : k == 1 ? ground_light.y : ground_light.z;
    float sun_k = k == 0 ? sunlight.x : k == 1 ? sunlight.y : sunlight.z;
    float ambient = ground_k + (sky_k - ground_k) * up;
    const float c = v.color[k] * (ambient * 0.6F + sun_k * sun * 0.6F);
    out.c[k] = static_cast<uint8_t>(std::lround(std::clamp(c, 0.0F, 1.0F) * 255.0F));
  }
  return out;
}

void tri(std::vector<vertex>& out, vec3 a, vec3 b, vec3 c, vec2 ta, vec2 tb, vec2 tc) {
  vec3 n = cross(b - a, c - a).normalized();
  for (auto [p, t] : {std::pair{a, ta}, std::pair{b, tb}, std::pair{c, tc}})
    out.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {t.x, t.y}});
}

void quad(std::vector<vertex>& out, vec3 a, vec3 b, vec3 c, vec3 d) {
  tri(out, a, b, c, {0, 0}, {1, 0}, {1, 1});
  tri(out, a, c, d, {0, 0}, {1, 1}, {0, 1});
}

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
      vec2 t{static_cast<float>(s) / segs, static_cast<float>(r) / rings};
      if (r > 0) tri(v, a, b, c, t, t, t);
      if (r < rings - 1) tri(v, a, c, d, t, t, t);
    }
  return v;
}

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

std::vector<vertex> make_disc() {
  std::vector<vertex> v;
  const int segs = 24;
  for (int s = 0; s < segs; ++s) {
    float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / segs;
    float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(s + 1) / segs;
    vec3 p0{0.5F * std::cos(a0), 0, 0.5F * std::sin(a0)},
        p1{0.5F * std::cos(a1), 0, 0.5F * std::sin(a1)};
    tri(v, {0, 0, 0}, p1, p0, {0.5F, 0.5F}, {p1.x + 0.5F, p1.z + 0.5F}, {p0.x + 0.5F, p0.z + 0.5F});
  }
  return v;
}

// Every world program reads its vertices through the same five locations.
constexpr gl_attribute world_attributes[] = {{0, "a_pos"},    {1, "a_normal"}, {2, "a_uv"},
                                             {2, "a_color"},  {2, "a_mask"},   {3, "a_joints"},
                                             {4, "a_weights"}};

GLuint link(const char* what, const char* vs, const char* fs) {
  return build_gl_program(what, vs, fs, world_attributes);
}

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
// the world into the sky towards the draw distance. Pattern 2 is water (moving ripples and
// glints), 3 a soft round shadow, 4 unlit (snowflakes).
const char* world_fs = R"(
precision mediump float;
varying vec3 v_normal; varying vec2 v_uv; varying vec3 v_world;
uniform vec3 u_color; uniform vec3 u_light; uniform vec3 u_fog; uniform vec2 u_fog_range;
uniform vec3 u_eye; uniform float u_pattern; uniform vec2 u_offset; uniform float u_time;
uniform float u_alpha;
void main() {
  float d = distance(v_world, u_eye);
  float fog = clamp((d - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 0.001), 0.0, 1.0);
  if (u_pattern > 3.5) {
    gl_FragColor = vec4(mix(u_color, u_fog, fog * 0.5), u_alpha);
    return;
  }
  if (u_pattern > 2.5) {
    float r = length(v_uv - vec2(0.5)) * 2.0;
    gl_FragColor = vec4(0.0, 0.0, 0.0, u_alpha * (1.0 - smoothstep(0.3, 1.0, r)) * (1.0 - fog));
    return;
  }
  float diffuse = max(dot(normalize(v_normal), u_light), 0.0);
  vec3 c = u_color * (0.45 + 0.55 * diffuse);
  if (u_pattern > 1.5) {
    vec2 p = v_world.xz;
    float w = sin(p.x * 1.7 + u_time * 1.3) * sin(p.y * 1.3 - u_time * 1.1)
            + 0.5 * sin((p.x + p.y) * 3.1 + u_time * 2.0);
    c = mix(u_color * 0.75, u_color * 1.2 + vec3(0.08), 0.5 + 0.3 * w);
    c += vec3(0.9, 0.95, 1.0) * pow(max(w - 0.6, 0.0), 2.0) * 0.8;
  } else if (u_pattern > 0.5) {
    c *= 0.75 + 0.25 * step(0.5, fract((v_uv.x + u_offset.x) * 4.0));
  }
  gl_FragColor = vec4(mix(c, u_fog, fog), u_alpha);
})";

// Skinned models: each joint is three rows of an affine matrix, so 32 joints take 96 of the 128
// vertex uniform vectors GL ES 2.0 promises. Joint indices come in as floats.
const char* skin_vs = R"(
attribute vec3 a_pos; attribute vec3 a_normal; attribute vec4 a_mask;
attribute vec4 a_joints; attribute vec4 a_weights;
uniform mat4 u_mvp; uniform mat4 u_model; uniform vec4 u_bones[96];
varying vec3 v_normal; varying vec4 v_mask; varying vec3 v_world; varying vec3 v_rest;
vec3 bone(float j, vec4 p) {
  int i = int(j + 0.5) * 3;
  return vec3(dot(u_bones[i], p), dot(u_bones[i + 1], p), dot(u_bones[i + 2], p));
}
void main() {
  vec4 p = vec4(a_pos, 1.0);
  vec4 n = vec4(a_normal, 0.0);
  vec3 sp = bone(a_joints.x, p) * a_weights.x + bone(a_joints.y, p) * a_weights.y
          + bone(a_joints.z, p) * a_weights.z + bone(a_joints.w, p) * a_weights.w;
  vec3 sn = bone(a_joints.x, n) * a_weights.x + bone(a_joints.y, n) * a_weights.y
          + bone(a_joints.z, n) * a_weights.z + bone(a_joints.w, n) * a_weights.w;
  v_normal = (u_model * vec4(sn, 0.0)).xyz;
  v_mask = a_mask;
  v_rest = a_pos;
  v_world = (u_model * vec4(sp, 1.0)).xyz;
  gl_Position = u_mvp * vec4(sp, 1.0);
})";

// The coat: base fur, then light fur, accent (horn, hoof) and dark marks painted through the
// masks with crisp edges; spots are scattered over the spotted region from the rest position,
// so they ride on the body as it moves and stay round whatever the mesh's triangles.
const char* skin_fs = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec3 v_normal; varying vec4 v_mask; varying vec3 v_world; varying vec3 v_rest;
uniform vec3 u_base; uniform vec3 u_fur; uniform vec3 u_accent; uniform vec3 u_dark;
uniform vec3 u_spots; uniform vec3 u_sun; uniform vec3 u_sky; uniform vec3 u_fog;
uniform vec2 u_fog_range; uniform vec3 u_eye;
float edge(float v) { return smoothstep(0.42, 0.58, v); }
vec3 hash3(vec3 c) {
  vec3 q = vec3(dot(c, vec3(127.1, 311.7, 74.7)), dot(c, vec3(269.5, 183.3, 246.1)),
                dot(c, vec3(113.5, 271.9, 124.6)));
  return fract(sin(mod(q, 6.2831853)) * 43758.5453);
}
float spots(vec3 p) {
  vec3 g = p * vec3(1.0, 1.0, 1.0 / u_spots.z) / u_spots.x;
  vec3 i = floor(g);
  vec3 f = g - i;
  float best = 9.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z) {
        vec3 o = vec3(float(x), float(y), float(z));
        vec3 h = hash3(i + o);
        best = min(best, length(o + 0.15 + 0.7 * h - f));
      }
  return 1.0 - smoothstep(u_spots.y - 0.05, u_spots.y + 0.05, best);
}
void main() {
  vec3 c = mix(u_base, u_fur, edge(v_mask.g));
  c = mix(c, u_accent, edge(v_mask.b));
  float dark = edge(v_mask.r);
  if (u_spots.x > 0.0 && v_mask.a > 0.05) dark = max(dark, spots(v_rest) * edge(v_mask.a));
  c = mix(c, u_dark, dark);
  vec3 n = normalize(v_normal);
  float sun = max(dot(n, u_sun), 0.0);
  vec3 ambient = mix(vec3(0.42, 0.36, 0.3), u_sky, 0.5 + 0.5 * n.y);
  vec3 lit = c * (ambient * 0.62 + vec3(1.0, 0.96, 0.88) * sun * 0.72);
  float d = distance(v_world, u_eye);
  float fog = clamp((d - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 0.001), 0.0, 1.0);
  gl_FragColor = vec4(mix(lit, u_fog, fog), 1.0);
})";

// Ground, scenery and props: colours per vertex. Their faces are flat, so light worked out at
// the corners is the light of the whole face, and the fog changes little across a triangle:
// both are done here, which leaves the fragments nothing but the colour to write.
const char* color_vs = R"(
attribute vec3 a_pos; attribute vec3 a_normal; attribute vec3 a_color;
uniform mat4 u_mvp; uniform mat4 u_model;
uniform vec3 u_sun; uniform vec3 u_sky; uniform vec3 u_fog; uniform vec2 u_fog_range;
uniform vec3 u_eye;
varying vec3 v_color;
void main() {
  vec3 n = normalize((u_model * vec4(a_normal, 0.0)).xyz);
  float sun = max(dot(n, u_sun), 0.0);
  vec3 ambient = mix(vec3(0.45, 0.4, 0.34), u_sky, 0.5 + 0.5 * n.y);
  vec3 lit = a_color * (ambient * 0.6 + vec3(1.0, 0.96, 0.88) * sun * 0.6);
  float d = distance((u_model * vec4(a_pos, 1.0)).xyz, u_eye);
  float fog = clamp((d - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 0.001), 0.0, 1.0);
  v_color = mix(lit, u_fog, fog);
  gl_Position = u_mvp * vec4(a_pos, 1.0);
})";

// The ground and scenery never move and the sun stands still: their light is worked out once,
// when their buffers are made, and only the fog is left for each frame.
const char* baked_vs = R"(
attribute vec3 a_pos; attribute vec3 a_color;
uniform mat4 u_mvp; uniform vec3 u_fog; uniform vec2 u_fog_range; uniform vec3 u_eye;
varying vec3 v_color;
void main() {
  float d = distance(a_pos, u_eye);
  float fog = clamp((d - u_fog_range.x) / max(u_fog_range.y - u_fog_range.x, 0.001), 0.0, 1.0);
  v_color = mix(a_color, u_fog, fog);
  gl_Position = u_mvp * vec4(a_pos, 1.0);
})";

const char* color_fs = R"(
precision mediump float;
varying vec3 v_color;
void main() { gl_FragColor = vec4(v_color, 1.0); }
)";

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

// The world drawn at a reduced size, stretched over the frame: a plain copy of texels (the
// interface's shader with its branches cost a software GL three times as much).
const char* stretch_vs = R"(
attribute vec3 a_pos;
varying vec2 v_uv;
void main() {
  v_uv = a_pos.xy;
  gl_Position = vec4(a_pos.xy * 2.0 - 1.0, 0.0, 1.0);
})";
const char* stretch_fs = R"(
precision mediump float;
varying vec2 v_uv;
uniform sampler2D u_tex;
void main() { gl_FragColor = texture2D(u_tex, v_uv); })";

}  // namespace

gl_renderer::gl_renderer() {
  world_prog_ = link("world", world_vs, world_fs);
  ui_prog_ = link("overlay", ui_vs, ui_fs);
  stretch_prog_ = link("stretch", stretch_vs, stretch_fs);
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  software_ = renderer && software_renderer(renderer);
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
  w_time_ = glGetUniformLocation(world_prog_, "u_time");
  w_alpha_ = glGetUniformLocation(world_prog_, "u_alpha");
  skin_prog_ = link("model", skin_vs, skin_fs);
  s_mvp_ = glGetUniformLocation(skin_prog_, "u_mvp");
  s_model_ = glGetUniformLocation(skin_prog_, "u_model");
  s_bones_ = glGetUniformLocation(skin_prog_, "u_bones");
  s_base_ = glGetUniformLocation(skin_prog_, "u_base");
  s_fur_ = glGetUniformLocation(skin_prog_, "u_fur");
  s_accent_ = glGetUniformLocation(skin_prog_, "u_accent");
  s_dark_ = glGetUniformLocation(skin_prog_, "u_dark");
  s_spots_ = glGetUniformLocation(skin_prog_, "u_spots");
  s_sun_ = glGetUniformLocation(skin_prog_, "u_sun");
  s_sky_ = glGetUniformLocation(skin_prog_, "u_sky");
  s_fog_ = glGetUniformLocation(skin_prog_, "u_fog");
  s_fog_range_ = glGetUniformLocation(skin_prog_, "u_fog_range");
  s_eye_ = glGetUniformLocation(skin_prog_, "u_eye");
  color_prog_ = link("ground", color_vs, color_fs);
  c_mvp_ = glGetUniformLocation(color_prog_, "u_mvp");
  c_model_ = glGetUniformLocation(color_prog_, "u_model");
  c_sun_ = glGetUniformLocation(color_prog_, "u_sun");
  c_sky_ = glGetUniformLocation(color_prog_, "u_sky");
  c_fog_ = glGetUniformLocation(color_prog_, "u_fog");
  c_fog_range_ = glGetUniformLocation(color_prog_, "u_fog_range");
  c_eye_ = glGetUniformLocation(color_prog_, "u_eye");
  ground_prog_ = link("lit ground", baked_vs, color_fs);
  g_mvp_ = glGetUniformLocation(ground_prog_, "u_mvp");
  g_fog_ = glGetUniformLocation(ground_prog_, "u_fog");
  g_fog_range_ = glGetUniformLocation(ground_prog_, "u_fog_range");
  g_eye_ = glGetUniformLocation(ground_prog_, "u_eye");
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
  upload("disc", make_disc());
  std::vector<vertex> plane, flat;
  quad(plane, {-0.5F, 0, 0.5F}, {0.5F, 0, 0.5F}, {0.5F, 0, -0.5F}, {-0.5F, 0, -0.5F});
  quad(flat, {-0.5F, -0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}, {-0.5F, 0.5F, 0});
  upload("plane", plane);
  upload("quad", flat);

  const float unit[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
  glGenBuffers(1, &quad_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof unit, unit, GL_STATIC_DRAW);

  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_tex_);
  glBindTexture(GL_TEXTURE_2D, white_tex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenTextures(1, &scaled_tex_);
}

gl_renderer::~gl_renderer() {
  for (auto& [name, m] : meshes_) glDeleteBuffers(1, &m.vbo);
  for (auto& [m, g] : gpu_models_) {
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto* meshes : {&ground_, &scenery_})
    for (auto& [k, g] : *meshes) glDeleteBuffers(1, &g.vbo);
  for (auto& [k, g] : props_) glDeleteBuffers(1, &g.vbo);
  glDeleteProgram(skin_prog_);
  glDeleteProgram(color_prog_);
  glDeleteProgram(ground_prog_);
  glDeleteBuffers(1, &quad_vbo_);
  if (flake_vbo_) glDeleteBuffers(1, &flake_vbo_);
  glDeleteTextures(1, &white_tex_);
  glDeleteTextures(1, &scaled_tex_);
  if (scaled_fbo_) glDeleteFramebuffers(1, &scaled_fbo_);
  if (scaled_depth_) glDeleteRenderbuffers(1, &scaled_depth_);
  glDeleteProgram(world_prog_);
  glDeleteProgram(ui_prog_);
  glDeleteProgram(stretch_prog_);
}

const gl_renderer::mesh& gl_renderer::shape(std::string_view name) const {
  auto it = meshes_.find(name);
  return it != meshes_.end() ? it->second : meshes_.find("box")->second;
}

const model* gl_renderer::find_model(const engine& eng, const std::string& name) {
  std::string dir = (eng.content_dir() / "models").string();
  if (!library_ || library_dir_ != dir) {
    library_ = std::make_unique<model_library>(dir);
    library_dir_ = dir;
  }
  bool tried = library_->tried(name);
  const model* m = library_->get(name);
  // One line per model that does not load, like a scene that does not.
  if (!m && !tried) std::cerr << "prowl: " << library_->error(name) << "\n";
  return m;
}

const gl_renderer::gpu_model& gl_renderer::upload(const model& m) {
  auto it = gpu_models_.find(&m);
  if (it != gpu_models_.end()) return it->second;
  gpu_model g;
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(model_vertex)),
               m.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint16_t)), m.indices.data(),
               GL_STATIC_DRAW);
  g.count = static_cast<GLsizei>(m.indices.size());
  return gpu_models_.emplace(&m, g).first->second;
}

void gl_renderer::begin_skinned(vec3 eye, float draw_distance) {
  glUseProgram(skin_prog_);
  vec3 sun = sun_direction();
  vec2 fr = fog_range(draw_distance);
  glUniform3f(s_sun_, sun.x, sun.y, sun.z);
  glUniform3f(s_sky_, sky_.x, sky_.y, sky_.z);
  glUniform3f(s_fog_, sky_.x, sky_.y, sky_.z);
  glUniform2f(s_fog_range_, fr.x, fr.y);
  glUniform3f(s_eye_, eye.x, eye.y, eye.z);
  for (GLuint a = 0; a < 5; ++a) glEnableVertexAttribArray(a);
}

void gl_renderer::draw_skinned(const model& m, const std::vector<affine>& skin, const float* mvp,
                               const float* model_m, const coat& c) {
  const gpu_model& g = upload(m);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  auto at = [](std::size_t floats) { return reinterpret_cast<void*>(floats * sizeof(float)); };
  const auto stride = static_cast<GLsizei>(sizeof(model_vertex));
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(3));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(6));
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(10));
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(14));
  glUniformMatrix4fv(s_mvp_, 1, GL_FALSE, mvp);
  glUniformMatrix4fv(s_model_, 1, GL_FALSE, model_m);
  std::size_t joints = std::min<std::size_t>(skin.size(), max_model_joints);
  glUniform4fv(s_bones_, static_cast<GLsizei>(joints * 3), skin.data()->m.data());
  glUniform3f(s_base_, c.base.x, c.base.y, c.base.z);
  glUniform3f(s_fur_, c.light.x, c.light.y, c.light.z);
  glUniform3f(s_accent_, c.accent.x, c.accent.y, c.accent.z);
  glUniform3f(s_dark_, c.dark.x, c.dark.y, c.dark.z);
  glUniform3f(s_spots_, c.spots.x, c.spots.y, std::max(c.spots.z, 0.1F));
  glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_SHORT, nullptr);
}

void gl_renderer::draw_ground(terrain::biome b, bool small, const float* vp, vec3 eye, vec2 fog,
                              world_stats& stats) {
  auto key = std::pair{static_cast<int>(b), small};
  const float fog_end = fog.y;
  // Only the environment drawn now is kept: a player who has been through the snow and the
  // desert does not carry both (tens of MB each) into the forest.
  if (!ground_.count(key)) {
    for (auto* cache : {&ground_, &scenery_}) {
      for (auto& [k, m] : *cache) glDeleteBuffers(1, &m.vbo);
      cache->clear();
    }
  }
  // The versions of the same tiles share one buffer: the coarser ones follow the fine.
  auto build = [&](std::map<std::pair<int, bool>, tiled_mesh>& cache, auto make, bool detailed) {
    auto it = cache.find(key);
    // Lit for another sky: made again.
    if (it != cache.end() && it->second.sky != sky_) {
      glDeleteBuffers(1, &it->second.vbo);
      cache.erase(it);
      it = cache.end();
    }
    if (it == cache.end()) {
      const float tile = 20.0F;
      // Each version is lit into a block of its own as its tiles are cut, each tile's triangles
      // let go once lit, and the blocks go to one buffer: what is made never stands twice over
      // (a page's heap keeps the most it ever held).
      std::array<std::vector<lit_vertex>, 3> lit;
      std::size_t total = 0;
      tiled_mesh m;
      m.sky = sky_;
      std::vector<std::pair<int, int>> cells;  // each tile's row and column
      auto light = [&](std::size_t level, std::vector<colored_vertex>& tris) {
        const auto first = static_cast<GLint>(total + lit[level].size());
        lit[level].reserve(lit[level].size() + tris.size());
        for (const colored_vertex& v : tris) lit[level].push_back(lit_by_sun(v, sky_));
        std::vector<colored_vertex>().swap(tris);
        return first;
      };
      {
        std::vector<world_tile> tiles = split_into_tiles(make(scenery_detail::fine), tile);
        std::size_t count = 0;
        for (const world_tile& t : tiles) count += t.tris.size();
        lit[0].reserve(count);
        for (world_tile& t : tiles) {
          tiled_mesh::range r;
          r.count[0] = static_cast<GLsizei>(t.tris.size());
          r.centre = t.centre();
          r.radius = t.radius();
          r.first[0] = light(0, t.tris);
          m.tiles.push_back(r);
          cells.emplace_back(t.row, t.col);
        }
        total += lit[0].size();
      }
      for (std::size_t level = 1; detailed && level < 3; ++level) {
        // A version made holds nothing for a tile until it is found there (grass far off).
        for (auto& r : m.tiles) r.count[level] = 0;
        std::vector<world_tile> tiles = split_into_tiles(make(scenery_details[level]), tile);
        std::size_t count = 0;
        for (const world_tile& f : tiles) count += f.tris.size();
        lit[level].reserve(count);
        for (world_tile& f : tiles)
          for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] == std::pair{f.row, f.col}) {
              m.tiles[i].count[level] = static_cast<GLsizei>(f.tris.size());
              m.tiles[i].first[level] = light(level, f.tris);
              break;
            }
        total += lit[level].size();
      }
      glGenBuffers(1, &m.vbo);
      glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(lit_vertex)), nullptr,
                   GL_STATIC_DRAW);
      std::size_t at = 0;
      for (auto& part : lit) {
        if (!part.empty())
          glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(lit_vertex)),
                          static_cast<GLsizeiptr>(part.size() * sizeof(lit_vertex)), part.data());
        at += part.size();
        std::vector<lit_vertex>().swap(part);
      }
#ifdef __GLIBC__
      // What the build let go goes back to the system; glibc would keep it for the next one.
      malloc_trim(0);
#endif
      it = cache.emplace(key, std::move(m)).first;
    }
    return &it->second;
  };
  const tiled_mesh* ground = build(
      ground_, [&](scenery_detail) { return terrain_mesh(b, 420.0F, small ? 110 : 70); }, false);
  const tiled_mesh* scenery = build(
      scenery_, [&](scenery_detail d) { return scatter_scenery(b, small, d); }, true);
  glUseProgram(ground_prog_);
  glUniformMatrix4fv(g_mvp_, 1, GL_FALSE, vp);
  glUniform3f(g_fog_, sky_.x, sky_.y, sky_.z);
  glUniform2f(g_fog_range_, fog.x, fog.y);
  glUniform3f(g_eye_, eye.x, eye.y, eye.z);
  const view_frustum frustum(vp);
  // Every piece is closed or two-sided and wound outwards: faces turned away are never seen.
  glEnable(GL_CULL_FACE);
  glFrontFace(outward_front_face);
  // Scenery before the ground, so the ground behind trees fails the depth test early.
  for (const tiled_mesh* m : {scenery, ground}) {
    if (m->tiles.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo);
    const auto stride = static_cast<GLsizei>(sizeof(lit_vertex));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    // No normals here: the enabled slot reads the positions, which the program leaves unused.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(2, 3, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    // Neighbouring tiles that are both drawn go out as one call.
    GLint first = 0;
    GLsizei count = 0;
    auto submit = [&](GLint f, GLsizei n) {
      stats.ground_triangles += n / 3;
      if (count > 0 && first + count == f) {
        count += n;
        return;
      }
      if (count > 0) glDrawArrays(GL_TRIANGLES, first, count);
      first = f;
      count = n;
    };
    for (const auto& t : m->tiles) {
      float d = distance(t.centre, eye) - t.radius;
      if (d >= fog_end || !frustum.may_see(t.centre, t.radius)) {
        ++stats.tiles_culled;
        continue;
      }
      ++stats.tiles_drawn;
      // The coarsest version made up to the one this distance asks for.
      auto level = static_cast<std::size_t>(scenery_detail_at(d));
      while (level > 0 && t.count[level] < 0) --level;
      if (t.count[level] > 0) submit(t.first[level], t.count[level]);
    }
    if (count > 0) glDrawArrays(GL_TRIANGLES, first, count);
  }
  glDisable(GL_CULL_FACE);
}

world_stats gl_renderer::draw_world(const engine& eng, int width, int height) {
  world_stats stats;
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  const graphics_settings& gfx = eng.graphics();
  sky_ = named_color(gfx.sky_material, {0.45F, 0.65F, 0.9F});

  // Low qualities draw the world at a reduced size and stretch it afterwards. Not on a software
  // GL: there the stretch of every pixel costs more than the fewer pixels save (level 4 at
  // medium took longer than at high).
  float scale = software_ ? 1.0F : quality_resolution_scale(gfx.quality_level);
  int vw = std::max(1, static_cast<int>(static_cast<float>(width_) * scale));
  int vh = std::max(1, static_cast<int>(static_cast<float>(height_) * scale));
  glViewport(0, 0, width_, height_);
  glClearColor(sky_.x, sky_.y, sky_.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!eng.has_scene()) return stats;
  GLint frame_fbo = 0;  // the frame's own target (not always 0: a multisampled offscreen one)
  const bool scaled = vw != width_ || vh != height_;
  bool into_fbo = false;
  if (scaled) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame_fbo);
    into_fbo = bind_scaled_target(vw, vh);
    if (into_fbo) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glViewport(0, 0, vw, vh);
  // Effects (soft shadows, grass) belong to the higher qualities.
  const bool effects = gfx.quality_level >= 2;

  view_setup view = choose_view(eng);
  float draw_distance = quality_draw_distance(gfx.quality_level, view.far_clip);
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  mat4 vp = mat4::perspective(vertical_fov_for(view.fov, aspect), aspect, 0.1F,
                              std::max(draw_distance, 1.0F)) *
            mat4::look_at(view.eye, view.target, {0, 1, 0});
  const view_frustum frustum(vp.m.data());
  vec2 fr = fog_range(draw_distance);
  auto now = static_cast<float>(eng.time());

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);

  // The ground of the active environment first.
  for (component* c : eng.active_scene().components()) {
    auto* v = dynamic_cast<visual*>(c);
    if (!v || v->destroyed() || !v->is_active_and_enabled() || v->shape != "terrain") continue;
    biome_ = terrain::biome_of(v->material.empty() ? v->object().name() : v->material);
    draw_ground(biome_, effects, vp.m.data(), view.eye, fr, stats);
    ++stats.drawn;
    break;
  }

  glUseProgram(world_prog_);
  vec3 light = sun_direction();
  glUniform3f(w_light_, light.x, light.y, light.z);
  glUniform3f(w_fog_, sky_.x, sky_.y, sky_.z);
  glUniform2f(w_fog_range_, fr.x, fr.y);
  glUniform3f(w_eye_, view.eye.x, view.eye.y, view.eye.z);
  glUniform1f(w_time_, now);
  glUniform1f(w_alpha_, 1.0F);

  GLuint bound = 0;
  auto draw = [&](const mesh& m, const mat4& model, vec3 color, float pattern, vec2 offset, quat r,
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
    auto inv = [](float f) { return std::abs(f) > 1e-6F ? 1.0F / f : 0.0F; };
    mat4 normal = mat4::trs({}, r, {inv(s.x), inv(s.y), inv(s.z)});
    mat4 mvp = vp * model;
    glUniformMatrix4fv(w_mvp_, 1, GL_FALSE, mvp.m.data());
    glUniformMatrix4fv(w_model_, 1, GL_FALSE, model.m.data());
    glUniformMatrix4fv(w_normal_, 1, GL_FALSE, normal.m.data());
    glUniform3f(w_color_, color.x, color.y, color.z);
    glUniform1f(w_pattern_, pattern);
    glUniform2f(w_offset_, offset.x, offset.y);
    glDrawArrays(GL_TRIANGLES, 0, m.count);
  };

  struct model_draw {
    const visual* v;
    const model* m;
    mat4 world;
    vec3 pos;
    vec2 shadow;    // the soft shadow's width and length on the ground
    bool mirrored;  // an odd number of negative scales turns its faces inside out
  };
  std::vector<model_draw> models;
  struct water_draw {
    const mesh* m;
    mat4 world;
    vec3 color;
    quat r;
    vec3 s;
  };
  std::vector<water_draw> waters;
  struct prop_draw {
    std::string name;
    mat4 world;
    bool mirrored;  // an odd number of negative scales turns its faces inside out
  };
  std::vector<prop_draw> props;
  // Health bars and other quads turn to face the camera.
  vec3 to_eye = view.eye - view.target;
  quat facing = quat::look_rotation(vec3{-to_eye.x, 0, -to_eye.z});

  bool snow = false;
  for (component* c : eng.active_scene().components()) {
    auto* v = dynamic_cast<visual*>(c);
    if (!v || v->destroyed() || !v->is_active_and_enabled() || v->shape == "terrain") continue;
    const scene_object& o = v->object();
    // The snow effect's slab only says where it snows: the flakes below are what is drawn.
    if (o.name() == "SnowParticals") continue;
    vec3 pos = o.position();
    int layer = std::clamp(o.layer(), 0, 31);
    float limit = draw_distance;
    if (float g = gfx.layer_cull_distances[static_cast<std::size_t>(layer)]; g > 0)
      limit = std::min(limit, g);
    if (view.camera_cull)
      if (float cl = view.camera_cull[layer]; cl > 0) limit = std::min(limit, cl);
    if (distance(pos, view.eye) > limit) {
      ++stats.culled;
      continue;
    }
    vec3 s = scale_each(o.lossy_scale(), v->size);
    const model* m = v->model.empty() ? nullptr : find_model(eng, v->model);
    // A model reaches as far as its bounds (scaled) from its origin at its feet.
    float reach = 0.5F * s.length();
    if (m) {
      vec3 lo = scale_each(m->bounds_min, s), hi = scale_each(m->bounds_max, s);
      reach = std::max({lo.length(), hi.length(), 0.1F});
    }
    if (!frustum.may_see(pos, reach)) {
      ++stats.culled;
      continue;
    }
    quat r = v->shape == "quad" ? facing : o.rotation();
    vec3 color = v->material.empty() ? v->color : named_color(v->material, v->color);
    ++stats.drawn;
    if (m) {
      vec3 ext = m->bounds_max - m->bounds_min;
      vec2 shadow{ext.x * std::abs(s.x), ext.z * std::abs(s.z)};
      models.push_back({v, m, mat4::trs(pos, r, s), pos, shadow, s.x * s.y * s.z < 0});
      continue;
    }
    if (v->shape.starts_with("prop_")) {
      props.push_back({v->shape.substr(5), mat4::trs(pos, r, s), s.x * s.y * s.z < 0});
      continue;
    }
    if (v->shape == "water" || v->shape == "pool") {
      waters.push_back(
          {&shape(v->shape == "pool" ? "disc" : "plane"), mat4::trs(pos, r, s), color, r, s});
      continue;
    }
    draw(shape(v->shape), mat4::trs(pos, r, s), color, v->texture.empty() ? 0.0F : 1.0F,
         v->texture_offset, r, s);
  }

  // Pick-ups and goals: static pieces in their own colours.
  if (!props.empty()) {
    glUseProgram(color_prog_);
    vec3 sun = sun_direction();
    glUniform3f(c_sun_, sun.x, sun.y, sun.z);
    glUniform3f(c_sky_, sky_.x, sky_.y, sky_.z);
    glUniform3f(c_fog_, sky_.x, sky_.y, sky_.z);
    glUniform2f(c_fog_range_, fr.x, fr.y);
    glUniform3f(c_eye_, view.eye.x, view.eye.y, view.eye.z);
    glEnable(GL_CULL_FACE);
    for (const prop_draw& d : props) {
      // The same dressing looks different in each environment.
      std::string key = d.name + "/" + std::to_string(static_cast<int>(biome_));
      auto it = props_.find(key);
      if (it == props_.end()) {
        scenery_piece piece = make_prop(d.name, biome_);
        static_mesh m;
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(piece.tris.size() * sizeof(colored_vertex)),
                     piece.tris.data(), GL_STATIC_DRAW);
        m.count = static_cast<GLsizei>(piece.tris.size());
        it = props_.emplace(key, m).first;
      }
      if (it->second.count == 0) continue;
      glFrontFace(d.mirrored ? (outward_front_face == GL_CW ? GL_CCW : GL_CW) : outward_front_face);
      mat4 mvp = vp * d.world;
      glUniformMatrix4fv(c_mvp_, 1, GL_FALSE, mvp.m.data());
      glUniformMatrix4fv(c_model_, 1, GL_FALSE, d.world.m.data());
      glBindBuffer(GL_ARRAY_BUFFER, it->second.vbo);
      const auto stride = static_cast<GLsizei>(sizeof(colored_vertex));
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(3 * sizeof(float)));
      glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(6 * sizeof(float)));
      glDrawArrays(GL_TRIANGLES, 0, it->second.count);
    }
    glDisable(GL_CULL_FACE);
  }

  // Skinned models, each posed by its own player.
  if (states_scene_ != &eng.active_scene()) {
    states_.clear();
    states_scene_ = &eng.active_scene();
#ifdef __GLIBC__
    malloc_trim(0);  // what loading the scene let go goes back to the system
#endif
  }
  if (!models.empty()) {
    begin_skinned(view.eye, draw_distance);
    // The models are closed and wound like the scenery: their far sides need not be set up.
    glEnable(GL_CULL_FACE);
    for (const model_draw& d : models) {
      glFrontFace(d.mirrored ? (outward_front_face == GL_CW ? GL_CCW : GL_CW) : outward_front_face);
      model_state& st = states_[d.v];
      double dt = st.last_time < 0 ? 0.0 : eng.time() - st.last_time;
      float speed = 0;
      if (dt > 1e-6 && dt < 0.5) {
        vec3 moved = d.pos - st.last_pos;
        moved.y = 0;
        speed = moved.length() / static_cast<float>(dt);
      }
      st.last_pos = d.pos;
      st.last_time = eng.time();
      // The animator lives on the visual's object or one of its parents.
      const animator* anim = nullptr;
      for (const scene_object* o = &d.v->object(); o && !anim; o = o->parent())
        anim = o->get_component<animator>();
      st.player.update(anim, *d.m, static_cast<float>(std::max(dt, 0.0)), speed);
      d.m->skin(st.player.layers(), skin_scratch_);
      mat4 mvp = vp * d.world;
      draw_skinned(*d.m, skin_scratch_, mvp.m.data(), d.world.m.data(),
                   d.m->coat_for(d.v->material));
      ++stats.models;
    }
    glDisableVertexAttribArray(3);
    glDisableVertexAttribArray(4);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_CULL_FACE);
  }

  // Soft shadows under every model, then water, blended over the ground.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glUseProgram(world_prog_);
  bound = 0;
  if (effects) {
    glUniform1f(w_alpha_, 0.4F);
    for (const model_draw& d : models) {
      vec3 at{d.pos.x, terrain::height(d.pos.x, d.pos.z) + 0.03F, d.pos.z};
      // A little wider than the body and about as long: the sun stands high.
      vec3 s{std::max(d.shadow.x * 2.0F, d.shadow.y * 0.5F), 1, d.shadow.y * 1.15F};
      quat r = d.v->object().rotation();
      draw(shape("plane"), mat4::trs(at, r, s), {0, 0, 0}, 3.0F, {}, r, s);
    }
  }
  glUniform1f(w_alpha_, 0.82F);
  for (const water_draw& w : waters) draw(*w.m, w.world, w.color, 2.0F, {}, w.r, w.s);
  glUniform1f(w_alpha_, 1.0F);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);

  // Snow falls around the view wherever the scene's snow effect is on.
  for (const auto& o : eng.active_scene().objects())
    if (!o->destroyed() && o->active_in_hierarchy() && o->name() == "SnowParticals") snow = true;
  if (snow) {
    // All flakes in one call: each a small square facing the camera, placed on the CPU.
    int flakes = effects ? 400 : 120;
    vec3 right = facing.rotate({0.03F, 0, 0}), up = facing.rotate({0, 0.03F, 0});
    vec3 n = facing.rotate({0, 0, 1});
    flake_scratch_.clear();
    for (int i = 0; i < flakes; ++i) {
      float fi = static_cast<float>(i);
      float fx = std::fmod(fi * 7.31F, 30.0F) - 15.0F + 0.6F * std::sin(now * 0.7F + fi);
      float fz = std::fmod(fi * 3.97F, 30.0F) - 15.0F + 0.6F * std::cos(now * 0.5F + fi * 1.3F);
      float fy = 10.0F - std::fmod(now * 1.2F + fi * 0.73F, 12.0F);
      vec3 p = view.target + vec3{fx, fy, fz};
      // Flakes brushing the lens would show as blotches.
      if (distance(p, view.eye) < 4.0F) continue;
      vec3 a = p - right - up, b = p + right - up, c = p + right + up, d = p - right + up;
      for (vec3 q : {a, b, c, a, c, d})
        flake_scratch_.insert(flake_scratch_.end(), {q.x, q.y, q.z, n.x, n.y, n.z, 0, 0});
    }
    if (!flake_vbo_) glGenBuffers(1, &flake_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, flake_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flake_scratch_.size() * sizeof(float)),
                 flake_scratch_.data(), GL_STREAM_DRAW);
    mesh batch{flake_vbo_, static_cast<GLsizei>(flake_scratch_.size() / 8)};
    bound = 0;
    draw(batch, mat4{}, {1, 1, 1}, 4.0F, {}, quat{}, {1, 1, 1});
  }
  glDisableVertexAttribArray(1);
  glDisableVertexAttribArray(2);
  glDisable(GL_DEPTH_TEST);

  if (into_fbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frame_fbo));
    glViewport(0, 0, width_, height_);
    begin_2d(width_, height_);
    glDisable(GL_BLEND);
    glUseProgram(ui_prog_);
    glUseProgram(stretch_prog_);
    glBindTexture(GL_TEXTURE_2D, scaled_tex_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  } else if (scaled) {
    // A GL without the framebuffer: the picture is copied out of the frame.
    glBindTexture(GL_TEXTURE_2D, scaled_tex_);
    if (scaled_w_ != vw || scaled_h_ != vh) {
      // RGB: a copy may not ask for channels the framebuffer lacks (a page's has no alpha).
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, vw, vh, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      scaled_w_ = vw;
      scaled_h_ = vh;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, vw, vh);
    begin_2d(width_, height_);
    glDisable(GL_BLEND);
    // The copy is upright in GL's bottom-up rows, so it is drawn without the UI's flip.
    glUseProgram(ui_prog_);
    glUniform4f(u_rect_, -1, 1, 2, -2);  // the top of the quad takes the top rows of the copy
    quad_2d(0, 0, 0, 0, {1, 1, 1, 1}, -1);
  }
  glViewport(0, 0, width_, height_);
  return stats;
}

bool gl_renderer::bind_scaled_target(int w, int h) {
  if (scaled_fbo_ && !scaled_fbo_ok_) return false;  // refused once: the copy serves from then on
  if (!scaled_fbo_) {
    glGenFramebuffers(1, &scaled_fbo_);
    glGenRenderbuffers(1, &scaled_depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, scaled_fbo_);
  if (scaled_w_ != w || scaled_h_ != h || !scaled_fbo_ok_) {
    glBindTexture(GL_TEXTURE_2D, scaled_tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaled_tex_, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, scaled_depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaled_depth_);
    scaled_w_ = w;
    scaled_h_ = h;
    scaled_fbo_ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!scaled_fbo_ok_) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      scaled_w_ = scaled_h_ = 0;  // the copy path makes the texture its own size again
      return false;
    }
  }
  return true;
}

void gl_renderer::draw_model_preview(const model& m, std::string_view clip, float time,
                                     std::string_view coat_name, int x, int y, int w, int h,
                                     vec3 background) {
  width_ = std::max(w, 1);
  height_ = std::max(h, 1);
  sky_ = {0.75F, 0.82F, 0.9F};
  glViewport(x, y, width_, height_);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width_, height_);
  glClearColor(background.x, background.y, background.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  vec3 ext = m.bounds_max - m.bounds_min;
  vec3 centre = (m.bounds_max + m.bounds_min) * 0.5F;
  float size = std::max({ext.x, ext.y, ext.z, 0.1F});
  // From the animal's left and a little ahead and above, as a field guide shows it.
  vec3 eye = centre + vec3{1.6F, 0.55F, 0.5F}.normalized() * (size * 1.9F);
  mat4 vp = mat4::perspective(35, static_cast<float>(width_) / static_cast<float>(height_), 0.05F,
                              size * 20) *
            mat4::look_at(eye, centre, {0, 1, 0});
  const model_animation* a = clip.empty() ? nullptr : m.find_animation(clip);
  model::layer l{a, time, 1};
  m.skin(a ? std::span<const model::layer>(&l, 1) : std::span<const model::layer>(), skin_scratch_);
  begin_skinned(eye, size * 50);
  mat4 identity;
  draw_skinned(m, skin_scratch_, vp.m.data(), identity.m.data(), m.coat_for(coat_name));
  for (GLuint a2 = 0; a2 < 5; ++a2) glDisableVertexAttribArray(a2);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  // A soft shadow on the ground under it.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glUseProgram(world_prog_);
  for (GLuint a2 = 0; a2 < 3; ++a2) glEnableVertexAttribArray(a2);
  const mesh& plane = shape("plane");
  glBindBuffer(GL_ARRAY_BUFFER, plane.vbo);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(vertex), nullptr);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(vertex),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(vertex),
                        reinterpret_cast<void*>(6 * sizeof(float)));
  mat4 world = mat4::trs({centre.x, 0.005F, centre.z}, {}, {ext.x * 1.3F, 1, ext.z * 1.1F});
  mat4 mvp = vp * world;
  glUniformMatrix4fv(w_mvp_, 1, GL_FALSE, mvp.m.data());
  glUniformMatrix4fv(w_model_, 1, GL_FALSE, world.m.data());
  glUniformMatrix4fv(w_normal_, 1, GL_FALSE, identity.m.data());
  glUniform3f(w_eye_, eye.x, eye.y, eye.z);
  glUniform2f(w_fog_range_, 1e5F, 2e5F);
  glUniform1f(w_pattern_, 3.0F);
  glUniform1f(w_alpha_, 0.4F);
  glDrawArrays(GL_TRIANGLES, 0, plane.count);
  glUniform1f(w_alpha_, 1.0F);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  for (GLuint a2 = 1; a2 < 3; ++a2) glDisableVertexAttribArray(a2);
}

void gl_renderer::begin_2d(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui_prog_);
  glUniform1i(u_tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
}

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
