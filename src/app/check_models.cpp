/*
 * Finds the objects in the scene and prefab files that draw a model, loads each model once and
 * tests it against the budgets and the animation names its objects rely on. walk carries the clips
 * of the nearest Animator down the object tree and records one model_use per Visual. check_models
 * then goes through those records with a cache of loaded models and another of load errors. Faults
 * are appended to the caller's list and the pass continues.
 */
#include "app/check_models.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/model.h"
#include "engine/registry.h"
#include "engine/scene_loader.h"

namespace prowl {

namespace {

struct model_use {
  std::string where;  // "scenes/gameplay.json: /CheetahRig/Player/Body"
  std::string model;
  std::vector<std::string> animations;  // "walk|run" as written
};

// The animations the clips of an object's Animator name.
std::vector<std::string> clip_animations(const nlohmann::json& o) {
  // Clips of all Animators on the object go into one list. An Animator without usable clips gives
  // the same empty list as no Animator at all.
  std::vector<std::string> out;
  if (!o.contains("components") || !o["components"].is_array()) return out;
  for (const auto& c : o["components"]) {
    if (!c.is_object() || c.value("type", "") != "Animator") continue;
    if (!c.contains("clips") || !c["clips"].is_array()) continue;
    for (const auto& clip : c["clips"])
      if (clip.is_object() && clip.contains("animation") && clip["animation"].is_string())
        out.push_back(clip["animation"].get<std::string>());
  }
  return out;
}

// Every Visual naming a model, with the clips of the nearest Animator on it or above it.
void walk(const nlohmann::json& o, const std::string& file, const std::string& parent_path,
          std::vector<std::string> inherited, std::vector<model_use>& out) {
  if (!o.is_object()) return;
  std::string path = parent_path + "/" + o.value("name", o.value("prefab", std::string("?")));
  auto own = clip_animations(o);
  // Own clips replace the inherited ones rather than adding to them. The list is passed by value,
  // so a change made for one child never reaches its siblings.
  if (!own.empty()) inherited = own;
  if (o.contains("components") && o["components"].is_array())
    for (const auto& c : o["components"])
      if (c.is_object() && c.value("type", "") == "Visual" && c.contains("model") &&
          c["model"].is_string())
        out.push_back({file + ": " + path, c["model"].get<std::string>(), inherited});
  if (o.contains("children") && o["children"].is_array())
    for (const auto& child : o["children"]) walk(child, file, path, inherited, out);
}

}  // namespace

void check_models(const std::filesystem::path& content, std::vector<std::string>& faults) {
  std::vector<model_use> uses;
  std::vector<std::filesystem::path> files;
  for (const char* dir : {"scenes", "prefabs"}) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(content / dir, ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
  }
  // Full paths are sorted, so prefabs come before scenes and the faults keep a steady order.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    // Read by the loader's own bounded reader (depth, size): the scene checks report the fault.
    nlohmann::json doc;
    try {
      doc = read_json_file(f.string());
    } catch (const load_error&) {
      // A file that cannot be read adds no uses, and the rest are still checked.
      continue;
    }
    std::string rel = f.parent_path().filename().string() + "/" + f.filename().string();
    if (doc.contains("objects") && doc["objects"].is_array())
      for (const auto& o : doc["objects"]) walk(o, rel, "", {}, uses);
    if (doc.contains("root")) walk(doc["root"], rel, "", {}, uses);
  }

  // A model name ends up in one of these two maps at its first use, so later uses neither load it
  // again nor retry a failed load.
  std::map<std::string, std::shared_ptr<const model>> loaded;
  std::map<std::string, std::string> errors;
  std::set<std::string> budget_reported;
  for (const model_use& u : uses) {
    auto file = content / "models" / (u.model + ".glb");
    if (!loaded.count(u.model) && !errors.count(u.model)) {
      try {
        // The right side is evaluated first, so a throwing load leaves no empty entry in loaded.
        loaded[u.model] = load_model(file);
      } catch (const model_error& e) {
        errors[u.model] = e.what();
      } catch (const std::exception& e) {
        // Other exceptions need not say which file they concern, so the path is put in front.
        errors[u.model] = file.string() + ": cannot be loaded (" + e.what() + ")";
      }
    }
    if (auto e = errors.find(u.model); e != errors.end()) {
      // Told for each use, unlike the budgets, because every object naming the model has to be
      // found.
      faults.push_back(u.where + ": model '" + u.model + "' does not load: " + e->second);
      continue;
    }
    const model& m = *loaded[u.model];
    // insert reports true only the first time, so a model shared by many objects has its budget
    // faults told once.
    if (budget_reported.insert(u.model).second) {
      // A model exactly at its budget passes: 2000 triangles are accepted, 2001 are a fault.
      if (m.triangles() > model_triangle_budget)
        faults.push_back(file.string() + ": " + std::to_string(m.triangles()) +
                         " triangles, the budget is " + std::to_string(model_triangle_budget));
      if (m.file_bytes > model_byte_budget)
        faults.push_back(file.string() + ": " + std::to_string(m.file_bytes) +
                         " bytes, the budget is " + std::to_string(model_byte_budget));
    }
    for (const std::string& names : u.animations) {
      // Splits at the bars. For "walk|run" the first bar is at 4, giving "walk"; start moves to 5,
      // no bar follows, and the rest is "run". A trailing bar leaves start equal to the size,
      // where substr still gives an empty piece, which is skipped.
      std::size_t start = 0;
      while (start <= names.size()) {
        std::size_t bar = names.find('|', start);
        std::string one =
            names.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!one.empty() && !m.find_animation(one))
          faults.push_back(u.where + ": model '" + u.model + "' has no animation '" + one +
                           "' that its animator's clip names");
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
    }
  }
}

}  // namespace prowl
