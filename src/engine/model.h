#pragma once
// Skinned models read from glTF binaries: one mesh with colour masks per vertex, a skeleton of at
// most 32 joints, named animations, and the coats (palettes) the masks are painted with. Posing is
// plain maths so the check, the tests and the renderer share it; only drawing needs GL.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace prowl {

inline constexpr int max_model_joints = 32;

// A load failure; what() names the file: "content/models/bear.glb: no mesh".
struct model_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct model_vertex {
  float pos[3];
  float normal[3];
  float mask[4];  // dark marks, light fur, accent, where spots may fall
  float joints[4];
  float weights[4];
};

// What the masks are painted with. Spots (cell size in model metres, radius as a share of a
// cell, stretch along the body; a cell of 0 means none) are scattered in the dark colour over
// the spotted region.
struct coat {
  vec3 base{0.7F, 0.6F, 0.45F}, light{0.95F, 0.93F, 0.88F}, accent{0.3F, 0.25F, 0.2F},
      dark{0.1F, 0.08F, 0.06F};
  vec3 spots;
};

// A 3x4 affine transform, rows first: three vec4 uniforms a joint in the shader.
struct affine {
  std::array<float, 12> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  friend affine operator*(const affine& a, const affine& b);
  vec3 apply(vec3 p) const;
  static affine trs(vec3 t, quat r, vec3 s);
};

struct joint_pose {
  vec3 t;
  quat r;
  vec3 s{1, 1, 1};
};

struct model_animation {
  enum class path { translation, rotation, scale };
  struct channel {
    int joint = 0;
    path target = path::rotation;
    std::vector<float> times;
    std::vector<float> values;  // 3 or 4 floats a key
  };
  std::string name;
  float length = 0;  // seconds
  bool loop = true;
  float speed = 0;  // metres a second the gait covers, 0 when it stays in place
  std::vector<channel> channels;
};

struct model {
  std::string file;
  std::vector<model_vertex> vertices;
  std::vector<uint16_t> indices;
  struct joint {
    std::string name;
    int parent = -1;
    joint_pose rest;
    affine inverse_bind;
  };
  std::vector<joint> joints;  // parents come before their children
  std::vector<model_animation> animations;
  std::map<std::string, coat, std::less<>> coats;  // "default" and any named skins
  vec3 bounds_min, bounds_max;
  std::size_t file_bytes = 0;

  int triangles() const { return static_cast<int>(indices.size() / 3); }
  const model_animation* find_animation(std::string_view name) const;
  const coat& coat_for(std::string_view name) const;

  // The skinning matrix of each joint for a blend of animations (weights summing to 1; an empty
  // list is the bind pose). A looping animation wraps its time, another holds its last key.
  struct layer {
    const model_animation* animation = nullptr;
    float time = 0;
    float weight = 1;
  };
  void skin(std::span<const layer> layers, std::vector<affine>& out) const;
  // A vertex put through the skin, as the shader does.
  vec3 skinned_position(std::size_t vertex, std::span<const affine> skin) const;
};

// Reads a .glb. Throws model_error naming the file for a missing file, a broken one, or one that
// breaks what the renderer can draw (no skinned triangles mesh, more than 32 joints, too many
// vertices for 16-bit indices).
std::shared_ptr<const model> load_model(const std::filesystem::path& file);
// The same for a file's bytes in memory, `file` naming them in errors.
std::shared_ptr<const model> load_model_bytes(std::span<const unsigned char> bytes,
                                              const std::filesystem::path& file);

// Models by name ("cheetah" is content/models/cheetah.glb), loaded once. A model that does not
// load is remembered with its error and not tried again.
class model_library {
 public:
  explicit model_library(std::filesystem::path dir) : dir_(std::move(dir)) {}
  const model* get(std::string_view name);
  const std::string& error(std::string_view name) const;
  bool tried(std::string_view name) const { return models_.count(name) || errors_.count(name); }
  std::filesystem::path path_of(std::string_view name) const;

 private:
  std::filesystem::path dir_;
  std::map<std::string, std::shared_ptr<const model>, std::less<>> models_;
  std::map<std::string, std::string, std::less<>> errors_;
  // Names whose file was not there when asked: the page's later data package may bring it, so
  // these are tried again once the file shows (a damaged file is not).
  std::set<std::string, std::less<>> missing_;
};

}  // namespace prowl
