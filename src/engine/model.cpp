/*
 * Turns the bytes of a glTF binary into a model that can be drawn, poses its skeleton, and keeps
 * loaded models by name. Loading goes from a check of the JSON chunk through the tinygltf parse,
 * node transforms, joints, vertices and indices to animations, and a broken rule ends it with a
 * model_error. Geometry, joints and keys are stored already mirrored into the game's left-handed
 * axes, so posing converts nothing. Posing leans on what loading checked: parents come before
 * children and channels name real joints. The library turns a failed load into null and a kept
 * error text.
 */
#include "engine/model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/file_bytes.h"
#include "engine/registry.h"
#include "engine/scene_loader.h"

namespace prowl {

// ---- affine maths ---------------------------------------------------------------------------

affine operator*(const affine& a, const affine& b) {
  // Both sides are 3x4, row by row, with an implied last row of 0 0 0 1, so only column 3 takes in
  // a's own translation. The product applies b first, then a: translations by 2 and 3 along x give
  // m[3] = 2 + 1 * 3 = 5.
  affine r;
  for (int row = 0; row < 3; ++row) {
    for (int c = 0; c < 4; ++c) {
      float s = c == 3 ? a.m[row * 4 + 3] : 0.0F;
      for (int k = 0; k < 3; ++k) s += a.m[row * 4 + k] * b.m[k * 4 + c];
      r.m[row * 4 + c] = s;
    }
  }
  return r;
}

// Treats p as a point, so the translation is added. Normals need normal_through instead.
vec3 affine::apply(vec3 p) const {
  return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
          m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

// Scale acts first, then rotation, then translation: each column is where a unit axis lands after
// the rotation, stretched by that axis's own scale.
affine affine::trs(vec3 t, quat q, vec3 s) {
  vec3 xa = q.rotate({1, 0, 0}) * s.x, ya = q.rotate({0, 1, 0}) * s.y,
       za = q.rotate({0, 0, 1}) * s.z;
  affine r;
  // The columns are written out row by row, which puts t in m[3], m[7] and m[11].
  r.m = {xa.x, ya.x, za.x, t.x, xa.y, ya.y, za.y, t.y, xa.z, ya.z, za.z, t.z};
  return r;
}

namespace {

quat normalize(quat q) {
  float l = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  // A quaternion of almost no length has no direction to keep; the default one is returned instead
  // of dividing by zero.
  if (l < 1e-12F) return {};
  return {q.w / l, q.x / l, q.y / l, q.z / l};
}

// Blends towards b by t along the shorter way round; normalised linear blending is enough
// between keys a frame apart and between two poses being crossfaded.
quat nlerp(quat a, quat b, float t) {
  // q and -q are the same rotation, so a negative dot product means b is written the long way
  // round and its sign is turned. With a = (1, 0, 0, 0) and b = (-1, 0, 0, 0) the blend then stays
  // at a; without the turn, t = 0.5 would sum to zero.
  float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  float s = d < 0 ? -1.0F : 1.0F;
  return normalize({a.w + (s * b.w - a.w) * t, a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t,
                    a.z + (s * b.z - a.z) * t});
}

vec3 lerp3(vec3 a, vec3 b, float t) { return a + (b - a) * t; }

// glTF is right-handed; the game's axes are left-handed (x right, y up, z forward). Mirroring
// x turns one into the other: points and directions negate x, rotations negate y and z.
vec3 mirror(vec3 v) { return {-v.x, v.y, v.z}; }
quat mirror(quat q) { return {q.w, q.x, -q.y, -q.z}; }

// Never returns, so the code after a failed check can count on the rule it tested.
[[noreturn]] void fail(const std::filesystem::path& file, const std::string& why) {
  throw model_error(file.string() + ": " + why);
}

// Reads an accessor as floats, component by component, normalising integer data when asked.
// Every index and size is checked before it is used, in arithmetic that cannot wrap.
std::vector<float> read_floats(const tinygltf::Model& g, int index, int want_components,
                               const std::filesystem::path& file, const char* what) {
  if (index < 0 || static_cast<std::size_t>(index) >= g.accessors.size())
    fail(file, std::string(what) + ": no such accessor");
  const auto& acc = g.accessors[static_cast<std::size_t>(index)];
  if (acc.sparse.isSparse) fail(file, std::string(what) + ": sparse accessors are not supported");
  int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(acc.type));
  // The library gives -1 for a type it does not know, which matches no wanted count, so comps is
  // positive from here on.
  if (comps != want_components)
    fail(file, std::string(what) + ": expected " + std::to_string(want_components) +
                   " components, found " + std::to_string(comps));
  if (acc.bufferView < 0 || static_cast<std::size_t>(acc.bufferView) >= g.bufferViews.size())
    fail(file, std::string(what) + ": accessor without data");
  const auto& view = g.bufferViews[static_cast<std::size_t>(acc.bufferView)];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= g.buffers.size())
    fail(file, std::string(what) + ": a buffer view names no buffer");
  const auto& buf = g.buffers[static_cast<std::size_t>(view.buffer)];
  int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc.componentType));
  if (csize <= 0) fail(file, std::string(what) + ": unknown component type");
  const std::size_t element = static_cast<std::size_t>(csize) * static_cast<std::size_t>(comps);
  // A stride of 0 in the view means the elements are packed one right after another.
  const std::size_t stride = view.byteStride ? view.byteStride : element;
  if (stride < element) fail(file, std::string(what) + ": elements overlap (stride too small)");
  // The view inside its buffer, the accessor inside its view, each step checked before adding.
  const std::size_t size = buf.data.size();
  // Written with a subtraction because offset + length could wrap round; the first test keeps size
  // - byteOffset from going below zero.
  if (view.byteOffset > size || view.byteLength > size - view.byteOffset ||
      acc.byteOffset > view.byteLength)
    fail(file, std::string(what) + ": data runs past the end of its buffer");
  const std::size_t start = view.byteOffset + acc.byteOffset;
  const std::size_t room = view.byteLength - acc.byteOffset;
  // The last element needs only its own bytes, not a full stride. With 12-byte elements, a stride
  // of 16 and 44 bytes of room, (44 - 12) / 16 = 2, so a count of 3 just fits: the third ends at
  // 32 + 12 = 44. Dividing avoids a product that could wrap.
  if (acc.count > 0 && (room < element || (acc.count - 1) > (room - element) / stride))
    fail(file, std::string(what) + ": data runs past the end of its buffer");
  // The count is bounded by the bytes present by now, so a huge number in the file cannot ask for
  // a huge allocation. A count of 0 gives an empty vector.
  std::vector<float> out(acc.count * static_cast<std::size_t>(comps));
  for (std::size_t i = 0; i < acc.count; ++i) {
    const unsigned char* p = buf.data.data() + start + stride * i;
    for (int c = 0; c < comps; ++c) {
      const unsigned char* q = p + c * csize;
      float v = 0;
      switch (acc.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
          // Copied rather than read through a float pointer, because the offset in the buffer need
          // not be aligned for one.
          std::memcpy(&v, q, 4);
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          // A normalised 51 becomes 51 / 255 = 0.2, as a colour or weight wants; without the flag,
          // as for joint numbers and indices, the whole number is kept.
          v = static_cast<float>(*q) / (acc.normalized ? 255.0F : 1.0F);
          break;
        case TINYGLTF_COMPONENT_TYPE_BYTE:
          v = static_cast<float>(static_cast<int8_t>(*q)) / (acc.normalized ? 127.0F : 1.0F);
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, q, 2);
          v = static_cast<float>(s) / (acc.normalized ? 65535.0F : 1.0F);
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
          int16_t s;
          std::memcpy(&s, q, 2);
          v = static_cast<float>(s) / (acc.normalized ? 32767.0F : 1.0F);
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          uint32_t s;
          std::memcpy(&s, q, 4);
          // A float holds whole numbers exactly up to 2^24. Larger ones may round, but stay far
          // above the 65535 vertices allowed, so an index out of range is still refused later.
          v = static_cast<float>(s);
          break;
        }
        default:
          fail(file, std::string(what) + ": unsupported component type");
      }
      // Later steps count on this: a NaN among the key times, for one, would break the ordered
      // search in sample().
      if (!std::isfinite(v)) fail(file, std::string(what) + ": a value that is not finite");
      // The output is packed whatever the stride was: component c of element i is at i * comps +
      // c.
      out[i * static_cast<std::size_t>(comps) + static_cast<std::size_t>(c)] = v;
    }
  }
  return out;
}

// S is its own inverse, so mirror(a) * mirror(b) equals mirror(a * b). That is why mirrored bind
// matrices can be multiplied with poses built from mirrored joints.
affine mirror(const affine& a) {
  // S * A * S with S = diag(-1, 1, 1).
  affine r = a;
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 4; ++c) {
      // Only entries in exactly one of row 0 and column 0 change sign: m[1], m[2], m[3], m[4] and
      // m[8]. m[0] would be turned twice and so stays.
      float sign = ((row == 0) != (c == 0)) ? -1.0F : 1.0F;
      r.m[row * 4 + c] *= sign;
    }
  return r;
}

// All or nothing: a list of another length, or one holding something other than numbers, gives the
// fallback whole, never a mix of the two.
vec3 rgb_of(const nlohmann::json& j, vec3 fallback) {
  if (!j.is_array() || j.size() != 3) return fallback;
  for (const auto& v : j)
    if (!v.is_number()) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// The extras hold a string that is itself JSON text, so it is parsed a second time here. The
// animations must already be in m, since their entries are matched to them by name.
void read_extras(const tinygltf::Model& g, model& m) {
  if (g.scenes.empty()) return;
  const tinygltf::Value& ex = g.scenes[0].extras;
  if (!ex.IsObject() || !ex.Has("prowl") || !ex.Get("prowl").IsString()) return;
  nlohmann::json meta;
  try {
    meta = parse_json_text(ex.Get("prowl").Get<std::string>(), m.file);
  } catch (const load_error&) {
    return;  // palettes and gait speeds keep their defaults
  }
  if (!meta.is_object()) return;
  if (auto it = meta.find("palettes"); it != meta.end() && it->is_object())
    for (auto& [name, p] : it->items()) {
      if (!p.is_object()) continue;
      // Starts from the coat's own defaults, so a palette may give just some of the colours and a
      // malformed one costs only itself.
      coat c;
      c.base = rgb_of(p.value("base", nlohmann::json()), c.base);
      c.light = rgb_of(p.value("light", nlohmann::json()), c.light);
      c.accent = rgb_of(p.value("accent", nlohmann::json()), c.accent);
      c.dark = rgb_of(p.value("dark", nlohmann::json()), c.dark);
      c.spots = rgb_of(p.value("spots", nlohmann::json()), c.spots);
      m.coats[name] = c;
    }
  if (auto it = meta.find("animations"); it != meta.end() && it->is_object())
    for (auto& a : m.animations) {
      auto info = it->find(a.name);
      if (info == it->end() || !info->is_object()) continue;
      // value() throws when the key is there with another type, such as a string for "loop".
      // load_model_bytes catches that, and what was read before the throw stays.
      a.loop = info->value("loop", a.loop);
      // An entry without a speed sets it to 0, while an animation without an entry keeps the speed
      // it had.
      a.speed = info->value("speed", 0.0F);
    }
}

}  // namespace

// ---- loading --------------------------------------------------------------------------------

namespace {

// Little-endian: 02 00 00 00 reads as 2. The top byte is widened to unsigned first, since shifted
// as an int a value of 128 or more would reach the sign bit.
uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// What the game does not draw, refused by name before the glTF library reads anything: it
// would otherwise load external files, decode images or leave parts out without a word.
void refuse_unsupported(const nlohmann::json& doc, const std::filesystem::path& file) {
  if (!doc.is_object()) fail(file, "its JSON is not an object");
  for (const char* key : {"extensionsRequired", "extensionsUsed"}) {
    auto it = doc.find(key);
    // Parts of an unexpected shape are passed over; this function only looks for features to
    // refuse.
    if (it == doc.end() || !it->is_array()) continue;
    for (const auto& e : *it) {
      if (!e.is_string()) continue;
      const std::string name = e.get<std::string>();
      if (name == "KHR_draco_mesh_compression")
        fail(file, "Draco-compressed meshes are not supported");
      if (name == "EXT_meshopt_compression" || name == "KHR_meshopt_compression")
        fail(file, "meshopt-compressed meshes are not supported");
      // An extension that is merely used is let through, as the file claims to be readable without
      // it. The two kinds of compression above are refused from either list. The name is cut to 60
      // characters to keep the message short.
      if (std::string_view(key) == "extensionsRequired")
        fail(file, "needs the extension '" + name.substr(0, 60) + "', which is not supported");
    }
  }
  for (const char* key : {"images", "textures"})
    if (auto it = doc.find(key); it != doc.end() && it->is_array() && !it->empty())
      fail(file, "textures are not supported (a model is painted by its coats)");
  // A buffer in the file's own binary chunk has no uri. One that has a uri is refused, even when
  // the uri carries the data itself.
  if (auto it = doc.find("buffers"); it != doc.end() && it->is_array())
    for (const auto& b : *it)
      if (b.is_object() && b.contains("uri"))
        fail(file, "buffers outside the file are not supported");
  if (auto it = doc.find("accessors"); it != doc.end() && it->is_array())
    for (const auto& a : *it)
      if (a.is_object() && a.contains("sparse")) fail(file, "sparse accessors are not supported");
  if (auto it = doc.find("meshes"); it != doc.end() && it->is_array())
    for (const auto& m : *it)
      if (m.is_object() && m.contains("primitives") && m["primitives"].is_array())
        for (const auto& prim : m["primitives"])
          if (prim.is_object() && prim.contains("targets"))
            fail(file, "morph targets are not supported");
}

// A node's own transform in glTF's axes: its matrix, or translation, rotation and scale.
affine node_local(const tinygltf::Node& n) {
  affine a;
  // A matrix wins over the other three properties. glTF stores it column by column, so the x
  // translation, for row 0 and col 3, is element 3 * 4 + 0 = 12 and lands in m[3]. The fourth row
  // is dropped.
  if (n.matrix.size() == 16) {
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col)
        a.m[static_cast<std::size_t>(row * 4 + col)] =
            static_cast<float>(n.matrix[static_cast<std::size_t>(col * 4 + row)]);
    return a;
  }
  vec3 t, sc{1, 1, 1};
  quat r;
  if (n.translation.size() == 3)
    t = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
         static_cast<float>(n.translation[2])};
  // glTF writes x y z w, while quat takes w first. Normalising keeps a rotation that is not of
  // unit length from scaling the mesh.
  if (n.rotation.size() == 4)
    r = normalize(quat{static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                       static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])});
  if (n.scale.size() == 3)
    sc = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
          static_cast<float>(n.scale[2])};
  return affine::trs(t, r, sc);
}

// Node transforms do not come through read_floats, and narrowing doubles or multiplying down a
// long chain can overflow, so they get a check of their own.
bool finite(const affine& a) {
  return std::all_of(a.m.begin(), a.m.end(), [](float v) { return std::isfinite(v); });
}

// A direction through the linear part of `a` as a surface normal (the inverse transpose, up to
// scale: the cofactors), normalised.
vec3 normal_through(const affine& a, vec3 n) {
  const auto& m = a.m;
  auto at = [&](int r, int c) { return m[static_cast<std::size_t>(r * 4 + c)]; };
  float cof[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // Taking the next two rows and columns in a cycle gives each cofactor its sign without a
      // separate plus and minus pattern. For a scale of (2, 1, 1) the cofactors are 1, 2, 2 on the
      // diagonal, so a normal along (1, 1, 0) turns to (1, 2, 0), away from the stretched axis.
      const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
      cof[r][c] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
    }
  vec3 out{cof[0][0] * n.x + cof[0][1] * n.y + cof[0][2] * n.z,
           cof[1][0] * n.x + cof[1][1] * n.y + cof[1][2] * n.z,
           cof[2][0] * n.x + cof[2][1] * n.y + cof[2][2] * n.z};
  const float l = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
  // A transform that squashes the mesh to a line or a point has only zero cofactors; straight up
  // then stands in for a normal that cannot be worked out.
  return l > 1e-20F ? out * (1.0F / l) : vec3{0, 1, 0};
}

}  // namespace

std::shared_ptr<const model> load_model(const std::filesystem::path& file) {
  bool too_large = false;
  const std::optional<std::vector<unsigned char>> read =
      read_file_bytes(file, max_model_file_bytes, &too_large);
  // Asked first, because a file that is too large also comes back as nullopt and would otherwise
  // be reported as unreadable.
  if (too_large) fail(file, larger_than_text(max_model_file_bytes));
  // With an error code, exists() reports trouble through it instead of throwing a filesystem error
  // in place of the model_error.
  std::error_code ec;
  if (!read)
    fail(file, std::filesystem::exists(file, ec) ? "cannot be read" : "no such model file");
  return load_model_bytes(*read, file);
}

// The contents come from `bytes` alone; `file` is the name used in messages and kept in the model.
std::shared_ptr<const model> load_model_bytes(std::span<const unsigned char> bytes,
                                              const std::filesystem::path& file) {
  // The container by hand: a glTF binary starts with its JSON chunk, whose depth is bounded
  // before any parser recurses into it.
  if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0 || le32(&bytes[4]) != 2)
    fail(file, "not a glTF binary");
  // The file header takes 12 bytes, then come the chunk's length at 12, its type at 16 and its
  // text from 20. The size test above makes these reads, and the subtraction below, stay in range.
  const uint32_t json_length = le32(&bytes[12]);
  if (std::memcmp(&bytes[16], "JSON", 4) != 0 || json_length > bytes.size() - 20)
    fail(file, "not a glTF binary (its JSON chunk is damaged)");
  // The parser's load_error is passed on as a model_error, so damaged JSON is reported in the same
  // way as the other faults of a model file.
  try {
    refuse_unsupported(
        parse_json_text(std::string_view(reinterpret_cast<const char*>(&bytes[20]), json_length),
                        file.string()),
        file);
  } catch (const load_error& e) {
    throw model_error(e.what());
  }
  tinygltf::TinyGLTF reader;
  // A list of images has already been refused above; this callback also keeps the library from
  // decoding one by itself.
  reader.SetImageLoader(
      [](tinygltf::Image*, const int, std::string* err, std::string*, int, int,
         const unsigned char*, int, void*) {
        if (err) *err = "textures are not supported";
        return false;
      },
      nullptr);
  tinygltf::Model g;
  std::string err, warn;
  bool parsed = false;
  try {
    parsed = reader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()));
  } catch (const std::exception& e) {
    // An impossible allocation or a value of a shape the library did not expect.
    err = std::string("the glTF reader gave up: ") + e.what();
  }
  if (!parsed) {
    std::string why = err.empty() ? "not a glTF binary" : err;
    // The reader's text may span lines and run long; it becomes one line of at most 200
    // characters.
    std::replace(why.begin(), why.end(), '\n', ' ');
    if (why.size() > 200) why.resize(200);
    fail(file, why);
  }
  auto m = std::make_shared<model>();
  m->file = file.string();
  m->file_bytes = bytes.size();

  // Each node's parent, and its transform from the scene root; a node claimed twice or a loop
  // of children is a broken file.
  const std::size_t node_count = g.nodes.size();
  // glTF lists only children, so the links are turned round here; -1 marks a node without a
  // parent.
  std::vector<int> parent_node(node_count, -1);
  for (std::size_t i = 0; i < node_count; ++i)
    for (int c : g.nodes[i].children) {
      if (c < 0 || static_cast<std::size_t>(c) >= node_count)
        fail(file, "node " + std::to_string(i) + " has a child that is no node");
      // After this a node has at most one parent, so walking upwards never branches. Longer loops,
      // such as 0 to 1 to 0, still pass and are caught by the walk below.
      if (parent_node[static_cast<std::size_t>(c)] >= 0 || static_cast<std::size_t>(c) == i)
        fail(file, "node " + std::to_string(c) + " has more than one parent");
      parent_node[static_cast<std::size_t>(c)] = static_cast<int>(i);
    }
  std::vector<affine> world(node_count);
  std::vector<char> placed(node_count, 0);
  for (std::size_t i = 0; i < node_count; ++i) {
    // Up to the nearest placed ancestor, then down again; a walk longer than the nodes loops.
    std::vector<std::size_t> chain;
    // If 2 is a child of 1 and 1 of 0, starting at 2 gathers 2, 1, 0. In a loop of two nodes the
    // third push makes the chain longer than node_count and the file is refused. A list instead of
    // recursion keeps a deep tree off the call stack.
    for (std::size_t n = i; !placed[n];) {
      chain.push_back(n);
      if (chain.size() > node_count) fail(file, "the nodes' children form a loop");
      if (parent_node[n] < 0) break;
      n = static_cast<std::size_t>(parent_node[n]);
    }
    // Backwards through the chain, so a parent's world transform is ready before its child
    // multiplies by it. These stay in glTF's axes; the vertices are mirrored after being placed.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const int p = parent_node[*it];
      world[*it] = p < 0 ? node_local(g.nodes[*it])
                         : world[static_cast<std::size_t>(p)] * node_local(g.nodes[*it]);
      placed[*it] = 1;
    }
  }

  // The meshes drawn: every node holding one. A skinned model draws its skin's meshes (their
  // nodes' transforms are the joints' business); a static prop draws each mesh where its node is.
  std::vector<std::size_t> mesh_nodes;
  // Stays -1 for a static prop. The steps below use it to choose between reading joints and
  // weights and placing vertices by their node.
  int skin_index = -1;
  for (std::size_t i = 0; i < node_count; ++i) {
    const auto& n = g.nodes[i];
    if (n.mesh < 0) continue;
    if (static_cast<std::size_t>(n.mesh) >= g.meshes.size())
      fail(file, "node " + std::to_string(i) + " names a mesh that is not there");
    if (n.skin >= 0 && static_cast<std::size_t>(n.skin) >= g.skins.size())
      fail(file, "node " + std::to_string(i) + " names a skin that is not there");
    mesh_nodes.push_back(i);
    if (n.skin >= 0) {
      if (skin_index >= 0 && skin_index != n.skin)
        fail(file, "meshes on more than one skin are not supported");
      skin_index = n.skin;
    }
  }
  if (mesh_nodes.empty()) fail(file, "no mesh");
  if (skin_index >= 0)
    for (std::size_t i : mesh_nodes)
      if (g.nodes[i].skin < 0)
        fail(file, "meshes with and without a skin together are not supported");

  // Joints, in an order where each parent comes first.
  std::vector<int> joint_nodes;
  if (skin_index >= 0) {
    const auto& skin = g.skins[static_cast<std::size_t>(skin_index)];
    // The position in this list is the joint's number in the vertices and the animation channels,
    // so the order cannot be changed here; a file in an unfit order is refused below.
    joint_nodes = skin.joints;
    if (joint_nodes.size() > static_cast<std::size_t>(max_model_joints))
      fail(file, std::to_string(joint_nodes.size()) + " joints, at most " +
                     std::to_string(max_model_joints) + " are drawn");
    for (int jn : joint_nodes)
      if (jn < 0 || static_cast<std::size_t>(jn) >= node_count)
        fail(file, "a joint of the skin is no node");
    std::vector<float> ibm;
    if (skin.inverseBindMatrices >= 0)
      ibm = read_floats(g, skin.inverseBindMatrices, 16, file, "inverse bind matrices");
    for (std::size_t j = 0; j < joint_nodes.size(); ++j) {
      const auto& n = g.nodes[static_cast<std::size_t>(joint_nodes[j])];
      model::joint jt;
      jt.name = n.name;
      // A joint is posed from a separate translation, rotation and scale, which animation channels
      // replace one by one; a matrix gives no such parts.
      if (n.matrix.size() == 16)
        fail(file,
             "joint '" + n.name.substr(0, 40) + "': a joint placed by a matrix is not supported");
      if (n.translation.size() == 3)
        jt.rest.t =
            mirror(vec3{static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                        static_cast<float>(n.translation[2])});
      if (n.rotation.size() == 4)
        jt.rest.r =
            mirror(quat{static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                        static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])});
      // Scale is not mirrored: a stretch along x is the same in both directions.
      if (n.scale.size() == 3)
        jt.rest.s = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                     static_cast<float>(n.scale[2])};
      // Joints without a matrix in the file keep the default inverse_bind.
      if (ibm.size() >= (j + 1) * 16) {
        const float* c = &ibm[j * 16];  // column-major 4x4
        affine a;
        for (int row = 0; row < 3; ++row)
          for (int col = 0; col < 4; ++col) a.m[row * 4 + col] = c[col * 4 + row];
        jt.inverse_bind = mirror(a);
      }
      // A parent that is not a joint of this skin counts as none, so such a joint is a root for
      // posing. A parent of -1 also finds nothing, since negative joint nodes were refused above.
      int pn = parent_node[static_cast<std::size_t>(joint_nodes[j])];
      auto it = std::find(joint_nodes.begin(), joint_nodes.end(), pn);
      jt.parent = it == joint_nodes.end() ? -1 : static_cast<int>(it - joint_nodes.begin());
      m->joints.push_back(std::move(jt));
    }
    // skin() works out the joints in one pass and reads the parent's result while it does, so a
    // parent must have the lower number. This also rules out a loop of joints.
    for (std::size_t j = 0; j < m->joints.size(); ++j)
      if (m->joints[j].parent >= static_cast<int>(j)) fail(file, "a joint comes before its parent");
  }

  // Colours per vertex are the coat masks only in models our art tools wrote (they say so in
  // the scene's extras); anyone else's vertex colours are paint the game does not use.
  const bool colours_are_masks =
      !g.scenes.empty() && g.scenes[0].extras.IsObject() && g.scenes[0].extras.Has("prowl");

  // All parts go into one vertex list and one index list. A mesh held by two nodes is added twice,
  // for a prop each time at its own node's place.
  for (std::size_t node_at : mesh_nodes) {
    const auto& node = g.nodes[node_at];
    const auto& mesh = g.meshes[static_cast<std::size_t>(node.mesh)];
    const bool place = skin_index < 0;
    const affine& to_world = world[node_at];
    if (place && !finite(to_world))
      fail(file, "node " + std::to_string(node_at) + ": its transform is not finite");
    for (const auto& prim : mesh.primitives) {
      // The library leaves -1 when the file gives no mode, and glTF then means triangles.
      if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
        fail(file, "not a triangle mesh");
      if (!prim.targets.empty()) fail(file, "morph targets are not supported");
      // Gives the accessor's index, or -1 when the part lacks the attribute.
      auto attr = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
      };
      if (attr("POSITION") < 0) fail(file, "a mesh part without positions");
      auto pos = read_floats(g, attr("POSITION"), 3, file, "POSITION");
      std::size_t n = pos.size() / 3;
      std::vector<float> nrm, col, jnt, wgt;
      if (attr("NORMAL") >= 0) nrm = read_floats(g, attr("NORMAL"), 3, file, "NORMAL");
      if (colours_are_masks && attr("COLOR_0") >= 0) {
        const int ci = attr("COLOR_0");
        if (static_cast<std::size_t>(ci) >= g.accessors.size())
          fail(file, "COLOR_0: no such accessor");
        int comps = tinygltf::GetNumComponentsInType(
            static_cast<uint32_t>(g.accessors[static_cast<std::size_t>(ci)].type));
        // A colour that has neither 3 nor 4 components is asked for as 4, so read_floats refuses
        // it.
        col = read_floats(g, ci, comps == 3 ? 3 : 4, file, "COLOR_0");
        if (comps == 3) {
          std::vector<float> c4;
          // Three-component colours get a fourth mask of 0, so the vertex loop can step by 4 in
          // either case.
          for (std::size_t i = 0; i * 3 + 2 < col.size(); ++i)
            c4.insert(c4.end(), {col[i * 3], col[i * 3 + 1], col[i * 3 + 2], 0});
          col = std::move(c4);
        }
      }
      if (skin_index >= 0) {
        if (attr("JOINTS_0") >= 0) jnt = read_floats(g, attr("JOINTS_0"), 4, file, "JOINTS_0");
        if (attr("WEIGHTS_0") >= 0) wgt = read_floats(g, attr("WEIGHTS_0"), 4, file, "WEIGHTS_0");
      }
      // An empty list means the attribute is absent and gets a default below; one that is present
      // must cover exactly the vertices that have positions.
      for (const auto* v : {&nrm, &col, &jnt, &wgt})
        if (!v->empty() && v->size() / (v == &nrm ? 3 : 4) != n)
          fail(file, "vertex attributes of different lengths");
      std::size_t base = m->vertices.size();
      // The limit holds for the whole model, not for each part, because indices are 16 bits wide:
      // base + n of 65535 makes 65534 the highest index.
      if (n > 65535 || base + n > 65535) fail(file, "more than 65535 vertices");
      for (std::size_t i = 0; i < n; ++i) {
        model_vertex v{};
        vec3 raw{pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]};
        vec3 rn = nrm.empty() ? vec3{0, 1, 0} : vec3{nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]};
        if (place) {
          raw = to_world.apply(raw);
          rn = normal_through(to_world, rn);
        }
        vec3 p = mirror(raw);
        vec3 nn = mirror(rn);
        // Finite input does not guarantee this, since large positions times a large transform can
        // overflow.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
          fail(file, "a vertex lies at no finite place");
        std::memcpy(v.pos, &p, sizeof v.pos);
        std::memcpy(v.normal, &nn, sizeof v.normal);
        for (int k = 0; k < 4; ++k) {
          v.mask[k] = col.empty() ? 0 : col[i * 4 + static_cast<std::size_t>(k)];
          v.joints[k] = jnt.empty() ? 0 : jnt[i * 4 + static_cast<std::size_t>(k)];
          // Without weights the first joint counts in full. Four zeros would make the weighted sum
          // in skinned_position collapse the vertex to the origin.
          v.weights[k] =
              wgt.empty() ? (k == 0 ? 1.0F : 0.0F) : wgt[i * 4 + static_cast<std::size_t>(k)];
          // With no joints the bound is 1, so the default joint 0 passes for a static prop.
          if (!(v.joints[k] >= 0 &&
                v.joints[k] < static_cast<float>(std::max<std::size_t>(m->joints.size(), 1))))
            fail(file, "a vertex names a joint the skin does not have");
        }
        m->vertices.push_back(v);
      }
      if (prim.indices >= 0) {
        // Indices count from the start of their own part, so base is added: with a base of 100,
        // corners 0 1 2 are stored as 100 102 101. One or two left over at the end make no
        // triangle and are dropped.
        auto idx = read_floats(g, prim.indices, 1, file, "indices");
        // Mirroring x turns the winding round; swap two corners to keep faces front side out.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
          for (std::size_t k : {std::size_t{0}, std::size_t{2}, std::size_t{1}}) {
            const float f = idx[i + k];
            if (!(f >= 0 && f < static_cast<float>(n)))
              fail(file, "an index past the mesh's vertices");
            m->indices.push_back(static_cast<uint16_t>(base + static_cast<std::size_t>(f)));
          }
      } else {
        // Without an index list each run of three vertices is a triangle, with the same swap of
        // corners.
        for (std::size_t i = 0; i + 2 < n; i += 3)
          for (std::size_t k : {std::size_t{0}, std::size_t{2}, std::size_t{1}})
            m->indices.push_back(static_cast<uint16_t>(base + i + k));
      }
    }
  }
  if (m->indices.empty()) fail(file, "a mesh without triangles");
  // There is a vertex 0 to start from, since an index is only stored for a vertex that exists. The
  // bounds cover the vertices as stored, before any pose moves them.
  m->bounds_min =
      m->bounds_max = {m->vertices[0].pos[0], m->vertices[0].pos[1], m->vertices[0].pos[2]};
  for (const auto& v : m->vertices) {
    m->bounds_min = {std::min(m->bounds_min.x, v.pos[0]), std::min(m->bounds_min.y, v.pos[1]),
                     std::min(m->bounds_min.z, v.pos[2])};
    m->bounds_max = {std::max(m->bounds_max.x, v.pos[0]), std::max(m->bounds_max.y, v.pos[1]),
                     std::max(m->bounds_max.z, v.pos[2])};
  }

  for (const auto& ga : g.animations) {
    model_animation a;
    a.name = ga.name;
    for (const auto& ch : ga.channels) {
      auto it = std::find(joint_nodes.begin(), joint_nodes.end(), ch.target_node);
      if (it == joint_nodes.end()) continue;  // only the skeleton moves
      if (ch.sampler < 0 || ch.sampler >= static_cast<int>(ga.samplers.size()))
        fail(file, "animation '" + a.name + "': a channel without a sampler");
      const auto& smp = ga.samplers[static_cast<std::size_t>(ch.sampler)];
      model_animation::channel c;
      // Numbered by the skin's joint list, like the joints in the vertices, so skin() can use it
      // as an index unchecked.
      c.joint = static_cast<int>(it - joint_nodes.begin());
      int comps = 3;
      if (ch.target_path == "rotation") {
        c.target = model_animation::path::rotation;
        comps = 4;
      } else if (ch.target_path == "translation") {
        c.target = model_animation::path::translation;
      } else if (ch.target_path == "scale") {
        c.target = model_animation::path::scale;
      } else {
        // Other targets, such as morph weights, have no place in a joint's pose.
        continue;
      }
      c.times = read_floats(g, smp.input, 1, file, "animation times");
      c.values = read_floats(g, smp.output, comps, file, "animation values");
      // This also refuses cubic spline keys, which hold three values each: two rotation keys would
      // bring 24 numbers where 8 are expected.
      if (c.times.empty() || c.values.size() != c.times.size() * static_cast<std::size_t>(comps))
        fail(file, "animation '" + a.name + "': keys and values do not match");
      for (std::size_t k = 0; k < c.times.size(); ++k) {
        float* v = &c.values[k * static_cast<std::size_t>(comps)];
        // Keys must be mirrored just as the rest pose was, or an animated joint would jump to the
        // other side. Scale keys stay as they are.
        if (c.target == model_animation::path::translation) v[0] = -v[0];
        if (c.target == model_animation::path::rotation) {
          v[1] = -v[1];  // stored x y z w
          v[2] = -v[2];
        }
      }
      // The longest channel sets the length; a shorter one holds its last key until the end.
      a.length = std::max(a.length, c.times.back());
      a.channels.push_back(std::move(c));
    }
    m->animations.push_back(std::move(a));
  }
  try {
    // Comes after the animations are in place, because their loop and speed are set by name.
    read_extras(g, *m);
  } catch (const nlohmann::json::exception&) {
    // Extras of another shape than ours: palettes and gait speeds keep their defaults.
  }
  return m;
}

// ---- posing ---------------------------------------------------------------------------------

const model_animation* model::find_animation(std::string_view name) const {
  // The first of several with the same name wins. The pointer leads into this model, so it must
  // not outlive it.
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

const coat& model::coat_for(std::string_view name) const {
  // Static, so the reference returned stays valid when the model has neither the named coat nor a
  // "default" one.
  static const coat plain;
  if (auto it = coats.find(name); it != coats.end()) return it->second;
  if (auto it = coats.find("default"); it != coats.end()) return it->second;
  return plain;
}

namespace {

// The value of one channel at time t (clamped to its keys), linear between keys.
void sample(const model_animation::channel& c, float t, joint_pose& out) {
  // Needs at least one key, which loading ensures, and times in rising order. With keys at 0, 0.5
  // and 1 and t = 0.75, k is 2, so a = 1, b = 2 and f = 0.5. Before the first key or after the
  // last, a and b are the same key and f stays 0.
  std::size_t n = c.times.size();
  std::size_t k = static_cast<std::size_t>(std::upper_bound(c.times.begin(), c.times.end(), t) -
                                           c.times.begin());
  std::size_t a = k == 0 ? 0 : k - 1, b = std::min(k, n - 1);
  float f = 0;
  if (a != b && c.times[b] > c.times[a]) f = (t - c.times[a]) / (c.times[b] - c.times[a]);
  f = std::clamp(f, 0.0F, 1.0F);
  if (c.target == model_animation::path::rotation) {
    const float* p = &c.values[a * 4];
    const float* q = &c.values[b * 4];
    // Values are stored x y z w, so w is picked from the fourth place.
    out.r = nlerp({p[3], p[0], p[1], p[2]}, {q[3], q[0], q[1], q[2]}, f);
  } else {
    const float* p = &c.values[a * 3];
    const float* q = &c.values[b * 3];
    vec3 v = lerp3({p[0], p[1], p[2]}, {q[0], q[1], q[2]}, f);
    (c.target == model_animation::path::translation ? out.t : out.s) = v;
  }
}

}  // namespace

void model::skin(std::span<const layer> layers, std::vector<affine>& out) const {
  std::size_t n = joints.size();
  // A model without joints still gets one entry, because its vertices all name joint 0.
  out.assign(std::max<std::size_t>(n, 1), affine{});
  if (n == 0) return;
  std::vector<joint_pose> pose(n), part(n);
  // What shows when no layer counts: the rest pose.
  for (std::size_t j = 0; j < n; ++j) pose[j] = joints[j].rest;
  float total = 0;
  for (const layer& l : layers) {
    if (!l.animation || l.weight <= 0) continue;
    const model_animation& a = *l.animation;
    float t = l.time;
    // fmod keeps the sign of its input, so the length is added and the remainder taken again: with
    // a length of 1, -0.25 becomes 0.75. A length of 0 leaves t alone and sample() clamps it to
    // the keys.
    if (a.length > 0)
      t = a.loop ? std::fmod(std::fmod(t, a.length) + a.length, a.length)
                 : std::clamp(t, 0.0F, a.length);
    // Reset for each layer, so a joint this animation does not move is at rest and does not carry
    // over the pose of the layer before.
    for (std::size_t j = 0; j < n; ++j) part[j] = joints[j].rest;
    for (const auto& c : a.channels) sample(c, t, part[static_cast<std::size_t>(c.joint)]);
    total += l.weight;
    // Weights need not add up to 1. For weights 1, 1 and 2, f is 1, 1/2 and 1/2, which leaves
    // final shares of 1/4, 1/4 and 1/2.
    float f = l.weight / total;  // running blend: each layer takes its share of what came before
    for (std::size_t j = 0; j < n; ++j) {
      // True for the first layer that counts: its pose is taken as it is, so the rest pose is not
      // blended in.
      if (total == l.weight) {
        pose[j] = part[j];
        continue;
      }
      pose[j].t = lerp3(pose[j].t, part[j].t, f);
      pose[j].r = nlerp(pose[j].r, part[j].r, f);
      pose[j].s = lerp3(pose[j].s, part[j].s, f);
    }
  }
  std::vector<affine> global(n);
  for (std::size_t j = 0; j < n; ++j) {
    affine local = affine::trs(pose[j].t, pose[j].r, pose[j].s);
    int p = joints[j].parent;
    global[j] = p < 0 ? local : global[static_cast<std::size_t>(p)] * local;
    // inverse_bind takes a vertex from the model's space into the joint's own, and global takes it
    // from there to the posed place.
    out[j] = global[j] * joints[j].inverse_bind;
  }
}

// Works out on the CPU where one vertex lies, given the matrices that skin() made. A vertex number
// out of range throws from at().
vec3 model::skinned_position(std::size_t vertex, std::span<const affine> skin) const {
  const model_vertex& v = vertices.at(vertex);
  vec3 p{v.pos[0], v.pos[1], v.pos[2]};
  vec3 r;
  for (int k = 0; k < 4; ++k) {
    auto j = static_cast<std::size_t>(v.joints[k]);
    // Joints beyond the matrices given are left out, and the remaining weights are not scaled up
    // to make good their share.
    if (v.weights[k] <= 0 || j >= skin.size()) continue;
    r += skin[j].apply(p) * v.weights[k];
  }
  return r;
}

// ---- library --------------------------------------------------------------------------------

std::filesystem::path model_library::path_of(std::string_view name) const {
  // The ending is added to the text rather than set as an extension, so a dot in the name
  // survives: "fox.v2" gives "fox.v2.glb".
  return dir_ / (std::string(name) + ".glb");
}

// Loads at the first request and answers from memory afterwards. The library shares ownership of
// the model through models_; the caller gets a plain pointer and null on failure, with the reason
// in error().
const model* model_library::get(std::string_view name) {
  if (auto it = models_.find(name); it != models_.end()) return it->second.get();
  std::error_code ec;
  // A file that was there but failed is not tried again. One that was missing is looked for at
  // each request and loaded once it appears.
  if (auto e = errors_.find(name); e != errors_.end()) {
    auto gone = missing_.find(name);
    if (gone == missing_.end() || !std::filesystem::is_regular_file(path_of(name), ec))
      return nullptr;
    // Both records go before the new attempt, since emplace would keep the old error text instead
    // of replacing it.
    errors_.erase(e);
    missing_.erase(gone);
  }
  // Noted apart from the error text, which does not tell the next request whether the file was
  // absent. A folder of that name counts as missing too.
  if (!std::filesystem::is_regular_file(path_of(name), ec)) missing_.emplace(name);
  try {
    auto m = load_model(path_of(name));
    return models_.emplace(std::string(name), std::move(m)).first->second.get();
  } catch (const model_error& e) {
    errors_.emplace(std::string(name), e.what());
    return nullptr;
  } catch (const std::exception& e) {
    // Other exceptions, such as a failed allocation, do not name the file, so the path is put in
    // front here.
    errors_.emplace(std::string(name),
                    path_of(name).string() + ": cannot be loaded (" + e.what() + ")");
    return nullptr;
  }
}

// Gives an empty text when no failure is recorded. The reference points into errors_, so a later
// get() that retries the name can end it.
const std::string& model_library::error(std::string_view name) const {
  static const std::string none;
  auto it = errors_.find(name);
  return it == errors_.end() ? none : it->second;
}

}  // namespace prowl
