/*
 * Collects a running game's state into one JSON object and prints it as text. The engine's
 * counters and scene come first, then the profile entries, the scene's objects and the records
 * kept by the log, analytics, ads, links and sounds. The default nlohmann object sorts its keys,
 * so the order of these steps does not show in the text.
 */
#include "host/state_dump.h"

#include "engine/ui.h"

namespace prowl {

namespace {

// Tries the integer, then the float, and takes what is left as a string.
nlohmann::json value_json(const store_value& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return *f;
  return std::get<std::string>(v);
}

}  // namespace

nlohmann::json dump_state(runtime& rt) {
  engine& eng = rt.eng();
  nlohmann::json d;
  d["frame"] = eng.frame_count();
  d["time"] = eng.time();
  d["time_scale"] = eng.time_scale();
  d["scene"] = {{"index", eng.active_scene().build_index()}, {"name", eng.active_scene().name()}};
  // Starts as an empty object, so a profile without entries is written as {} and not as null.
  nlohmann::json prof = nlohmann::json::object();
  for (auto& [k, v] : rt.store().entries()) prof[k] = value_json(v);
  d["profile"] = std::move(prof);
  nlohmann::json objs = nlohmann::json::object();
  for (auto& o : eng.active_scene().objects()) {
    if (o->destroyed()) continue;
    nlohmann::json j;
    j["active"] = o->active_in_hierarchy();
    j["active_self"] = o->active_self();
    j["tag"] = o->tag();
    vec3 p = o->position();
    j["position"] = {p.x, p.y, p.z};
    // These keys appear just for objects that have the component, so a missing key means no such
    // component.
    if (auto* t = o->get_component<text_label>()) j["text"] = t->text;
    if (auto* img = o->get_component<bar_image>()) j["fill"] = img->fill();
    if (auto* b = o->get_component<button>()) j["interactable"] = b->interactable;
    if (auto* f = o->get_component<input_field>()) j["input"] = f->text;
    objs[o->path()] = std::move(j);
  }
  d["objects"] = std::move(objs);
  d["log"] = rt.log().lines();
  // Scene references the game reached for and found unwired, so far this run.
  d["unwired"] = rt.eng().unwired();
  nlohmann::json an = nlohmann::json::array();
  for (auto& e : rt.analytics().events())
    an.push_back({{"status", to_string(e.status)}, {"text", e.text}});
  d["analytics"] = std::move(an);
  d["ads"] = rt.ads().calls();
  d["links"] = rt.links().opened();
  nlohmann::json snd = nlohmann::json::array();
  for (auto& s : eng.sound_events()) snd.push_back({{"path", s.path}, {"event", s.event}});
  d["sounds"] = std::move(snd);
  return d;
}

// Indents by one space and leaves valid non-ASCII text unescaped.
std::string dump_text(runtime& rt) {
  // Texts the player typed or a profile held may be invalid UTF-8: they come out replaced.
  return dump_state(rt).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace prowl
