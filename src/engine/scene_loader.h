#pragma once
// Scenes and prefabs as JSON data.
//
// A scene file:  {"name": "...", "objects": [OBJECT...]}
// A prefab file: {"root": OBJECT}
// OBJECT: {"name", "tag", "active", "layer", "position": [x,y,z], "rotation": [x,y,z] (degrees),
//          "scale": s | [x,y,z], "components": [{"type": "TypeName", FIELD: VALUE...}],
//          "children": [OBJECT...]}
//     or a prefab instance: {"prefab": "name", ...root overrides as above...,
//          "set": {"relative/path" | "": {"TypeName": {FIELD: VALUE...}, "active": bool}}}
// Object references are paths: "/A/B" from the scene root, "A/B" from the root of the prefab
// instance being read (in a scene file, the scene root), "#N" for child N.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene.h"

namespace prowl {

class engine;

// Builds a scene that is not live yet. Throws load_error with one line naming the file, the
// object path and the field; nothing of a failed load is kept. With `faults`, a field that does
// not load (unknown field, bad value, a path to no object, a binding to no operation) adds its
// line there and keeps its default, so one pass finds every such fault; faults in the shape of
// the objects still throw.
std::unique_ptr<scene> build_scene(engine& eng, const nlohmann::json& doc,
                                   const std::string& file_label, std::string name, int build_index,
                                   std::vector<std::string>* faults = nullptr);

inline constexpr int max_object_depth = 256;
// Objects one scene may hold (the gameplay scene with every level has a few thousand).
inline constexpr std::size_t max_scene_objects = 1'000'000;
// JSON nesting a content file may have: objects in children arrays, with room for field values.
inline constexpr std::size_t max_json_depth = 2 * max_object_depth + 16;
// Positions and scales beyond this are refused by the loader (no level comes near).
inline constexpr double max_coordinate = 1e6;

// Parses a file; throws load_error with one line naming the file on a read or syntax error, a
// number beyond the double range, nesting deeper than max_json_depth, or a key repeated in one
// object.
nlohmann::json read_json_file(const std::string& path);
// The same for text in memory, with `label` naming it in errors.
nlohmann::json parse_json_text(std::string_view text, const std::string& label);

}  // namespace prowl
