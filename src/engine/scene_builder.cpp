/*
 * Collects a scene as JSON through chained calls. A setter writes into its node's JSON and returns
 * that node, while object and child return the new node, so later calls in the chain apply to it.
 * Nodes are kept in the builder's nodes_, linked by pointers from roots_ and children_, and
 * to_json follows those links depth first.
 */
#include "engine/scene_builder.h"

namespace prowl {

using nlohmann::json;

scene_builder::node& scene_builder::node::tag(std::string t) {
  doc_["tag"] = std::move(t);
  return *this;
}
scene_builder::node& scene_builder::node::active(bool on) {
  doc_["active"] = on;
  return *this;
}
scene_builder::node& scene_builder::node::layer(int l) {
  doc_["layer"] = l;
  return *this;
}
scene_builder::node& scene_builder::node::position(vec3 p) {
  doc_["position"] = {p.x, p.y, p.z};
  return *this;
}
scene_builder::node& scene_builder::node::rotation(vec3 e) {
  doc_["rotation"] = {e.x, e.y, e.z};
  return *this;
}
scene_builder::node& scene_builder::node::scale(float s) {
  doc_["scale"] = s;
  return *this;
}
scene_builder::node& scene_builder::node::scale(vec3 s) {
  doc_["scale"] = {s.x, s.y, s.z};
  return *this;
}
scene_builder::node& scene_builder::node::add(std::string type, json fields) {
  // Anything but an object is dropped, and a type key in fields is overwritten below.
  if (!fields.is_object()) fields = json::object();
  fields["type"] = std::move(type);
  // push_back turns the null that a missing key yields into an array, so a node without components
  // has no such key.
  doc_["components"].push_back(std::move(fields));
  return *this;
}
scene_builder::node& scene_builder::node::child(std::string name) {
  // children_ keeps the address, so adding to nodes_ must not move existing nodes.
  builder_->nodes_.push_back(node(*builder_, std::move(name)));
  node& c = builder_->nodes_.back();
  children_.push_back(&c);
  return c;
}
scene_builder::node& scene_builder::node::prefab(std::string name, json set) {
  doc_["prefab"] = std::move(name);
  if (!set.empty()) doc_["set"] = std::move(set);
  return *this;
}

json scene_builder::node::to_json() const {
  json j = doc_;
  if (!children_.empty()) {
    json kids = json::array();
    for (auto* c : children_) kids.push_back(c->to_json());
    j["children"] = std::move(kids);
  }
  return j;
}

scene_builder::node& scene_builder::object(std::string name) {
  nodes_.push_back(node(*this, std::move(name)));
  roots_.push_back(&nodes_.back());
  return nodes_.back();
}

json scene_builder::to_json() const {
  json objs = json::array();
  for (auto* r : roots_) objs.push_back(r->to_json());
  return json{{"name", name_}, {"objects", std::move(objs)}};
}

}  // namespace prowl
