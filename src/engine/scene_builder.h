#pragma once
// A small C++ builder for fixture scenes. It writes the same JSON that scene files hold, so a
// fixture and a file go through the one loader and give the same tree.
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/math.h"

namespace prowl {

class scene_builder {
 public:
  class node {
   public:
    node& tag(std::string t);
    node& active(bool on);
    node& layer(int l);
    node& position(vec3 p);
    node& rotation(vec3 euler_degrees);
    node& scale(float s);
    node& scale(vec3 s);
    // Adds a component with field values (object references are path strings).
    node& add(std::string type, nlohmann::json fields = nlohmann::json::object());
    node& child(std::string name);
    // This node becomes an instance of a prefab, with overrides as in scene files' "set".
    node& prefab(std::string name, nlohmann::json set = nlohmann::json::object());
    nlohmann::json to_json() const;

   private:
    friend class scene_builder;
    explicit node(scene_builder& b, std::string name) : builder_(&b) {
      doc_["name"] = std::move(name);
    }
    scene_builder* builder_;
    nlohmann::json doc_ = nlohmann::json::object();
    std::vector<node*> children_;
  };

  explicit scene_builder(std::string scene_name = "Fixture") : name_(std::move(scene_name)) {}
  scene_builder(const scene_builder&) = delete;
  scene_builder& operator=(const scene_builder&) = delete;

  node& object(std::string name);
  nlohmann::json to_json() const;

 private:
  std::string name_;
  std::deque<node> nodes_;
  std::vector<node*> roots_;
};

}  // namespace prowl
