/*
 * Gathers the faults of a content folder as text lines and turns them into an exit status. A
 * checker owns one engine with services of its own, builds the scenes listed in build.json and
 * then each prefab through load_doc, and lets scene_check run the validators of the component
 * types on them; the listed scenes also get the layout check. These steps share the list faults_,
 * which run() hands to check_content, where the results of the model, media, kind and value-label
 * checks are added.
 */
#include "app/check.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "app/check_kinds.h"
#include "app/check_labels.h"
#include "app/check_layout.h"
#include "app/check_media.h"
#include "app/check_models.h"
#include "engine/content_path.h"
#include "engine/engine.h"
#include "engine/scene_loader.h"
#include "engine/ui.h"
#include "host/game_types.h"
#include "host/runtime.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/link_launcher.h"
#include "services/memory_store.h"

namespace prowl {

namespace {

// One scene or prefab under check: each component's type checks it through this.
class scene_check final : public check_context {
 public:
  // Collects the calls of the scene's buttons before run() starts, so a validator sees the
  // complete map whichever component comes first.
  scene_check(const scene& s, std::string label, std::vector<std::string>& out)
      : scene_(s), label_(std::move(label)), out_(out) {
    for (component* c : s.components())
      if (auto* b = dynamic_cast<button*>(c))
        for (auto& bnd : b->on_click)
          if (bnd.op && bnd.target && bnd.target->type()) {
            // An int argument is kept and any other kind is recorded as -1: a button calling Open
            // on a type Shop with 3 adds 3 under "Shop.Open".
            const int* i = std::get_if<int>(&bnd.arg);
            calls_[bnd.target->type()->name + "." + bnd.op->name].insert(i ? *i : -1);
          }
  }

  void fault(const scene_object* about, const std::string& text) override {
    out_.push_back(label_ + ": " + (about ? about->path() + ": " : std::string()) + text);
  }
  const std::vector<component*>& components() const override { return scene_.components(); }
  const std::map<std::string, std::set<int>>& button_calls() const override { return calls_; }

  // Every component whose type checks itself.
  void run() {
    // Walks a copy of the list, so the loop stays valid even if a validator adds or removes
    // components.
    for (component* c : std::vector<component*>(scene_.components()))
      if (c->type() && c->type()->validate) c->type()->validate(*c, *this);
  }

 private:
  const scene& scene_;
  std::string label_;
  std::vector<std::string>& out_;
  std::map<std::string, std::set<int>> calls_;
};

class checker {
 public:
  explicit checker(const std::filesystem::path& dir)
      : dir_(dir),
        eng_(game_types(), services{&store_,
                                    &clock_,
                                    &random_,
                                    &ads_,
                                    &analytics_,
                                    &links_,
                                    &log_,
                                    nullptr,
                                    &graphics_,
                                    {}}) {
    // Set before any scene is built, because load_doc passes build_scene the engine but not the
    // folder.
    eng_.set_content_dir(dir);
  }

  std::vector<std::string> run() {
    // The same build list the game reads, by the same rule for paths.
    std::vector<build_entry> entries;
    // Counts the entries as listed, not those that parse. With two listed and one malformed it is
    // 2, so the line about missing scenes below is not added; without a "scenes" array it stays 0
    // and that line appears.
    int index = 0;
    try {
      nlohmann::json build = read_json_file((dir_ / "build.json").string());
      if (build.is_object() && build.contains("scenes") && build["scenes"].is_array())
        index = static_cast<int>(build["scenes"].size());
      entries = parse_build_list(build, dir_, (dir_ / "build.json").string(), &faults_);
    } catch (const load_error& e) {
      fault(e.what());
      return faults_;
    }
    std::vector<std::unique_ptr<scene>> scenes;
    // A scene that fails to load leaves a null here with its fault already listed; the loop below
    // skips it and still checks the others.
    for (const build_entry& s : entries) scenes.push_back(load(s.file.string(), s.name, s.index));
    if (index < 2) fault((dir_ / "build.json").string() + ": needs the menu and gameplay scenes");
    for (auto& s : scenes)
      if (s) {
        scene_check(*s, labels_[s.get()], faults_).run();
        for (auto& f : check_layout(*s, labels_[s.get()])) fault(f);
      }
    check_prefabs();
    // One line per fault: a prefab's fault shows once even when many instances carry it.
    std::vector<std::string> out;
    // The set only tells whether a line was seen, while out keeps the order of first appearance:
    // A, B, A becomes A, B.
    std::set<std::string> seen;
    for (auto& f : faults_)
      if (seen.insert(f).second) out.push_back(f);
    return out;
  }

 private:
  void fault(std::string line) { faults_.push_back(std::move(line)); }

  std::unique_ptr<scene> load(const std::string& label, const std::string& name, int index) {
    try {
      return load_doc(read_json_file(label), label, name, index);
    } catch (const load_error& e) {
      fault(e.what());
    }
    return nullptr;
  }

  // Faults that build_scene merely collects still leave a scene to check further; an exception
  // yields null. The text of a load_error is listed as it is, while other exceptions get the label
  // in front so that the line names its source.
  std::unique_ptr<scene> load_doc(const nlohmann::json& doc, const std::string& label,
                                  const std::string& name, int index) {
    try {
      std::vector<std::string> found;
      auto s = build_scene(eng_, doc, label, name, index, &found);
      for (auto& f : found) fault(f);
      labels_[s.get()] = label;
      return s;
    } catch (const load_error& e) {
      fault(e.what());
    } catch (const std::exception& e) {
      fault(label + ": " + e.what());
    }
    return nullptr;
  }

  // Each prefab alone, as one instance in an otherwise empty scene.
  void check_prefabs() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error_code overload a missing prefabs folder gives an empty loop instead of an
    // exception.
    for (auto& e : std::filesystem::directory_iterator(dir_ / "prefabs", ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified, so sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      std::string name = f.stem().string();
      // For wolf.json this is {"name": "prefab wolf", "objects": [{"prefab": "wolf"}]}. The
      // explicit array() keeps the list from being read as an object.
      nlohmann::json doc = {{"name", "prefab " + name},
                            {"objects", nlohmann::json::array({{{"prefab", name}}})}};
      auto s = load_doc(doc, f.string(), "prefab " + name, -1);
      if (!s) continue;
      scene_check(*s, f.string(), faults_).run();
      scene_object* root = nullptr;
      for (auto& o : s->objects())
        if (!o->parent()) root = o.get();
      if (root && name == "task_row") check_task_row(f.string(), *root);
    }
  }

  // The daily quests fill rows of this prefab by child index.
  void check_task_row(const std::string& label, scene_object& row) {
    // The count is tested first, so child(2) and child(4) are reached only when they exist.
    if (row.child_count() < 5 || !row.child(2)->get_component<text_label>() ||
        !row.child(4)->get_component<button>())
      fault(label + ": a task row needs 5 children: 2 the progress label, 4 the collect button");
  }

  std::filesystem::path dir_;
  memory_store store_;
  frame_clock clock_{0};
  random_source random_{1};
  house_ads ads_;
  analytics_sink analytics_;
  link_launcher links_;
  memory_log log_;
  graphics_settings graphics_;
  // Must stay declared below the services: members are built in this order and destroyed in
  // reverse, so the pointers given to the engine outlive it.
  engine eng_;
  std::map<const scene*, std::string> labels_;
  std::vector<std::string> faults_;
};

}  // namespace

std::vector<std::string> check_content(const std::filesystem::path& content) {
  std::vector<std::string> faults = checker(content).run();
  check_models(content, faults);
  check_media(content, faults);
  check_kinds(content, catalogue::kinds, faults);
  for (auto& f : check_value_labels(content)) faults.push_back(std::move(f));
  return faults;
}

CLI::App* add_check_command(CLI::App& app) {
  // The callback runs during parsing, after this function has returned; the shared pointer it
  // captures keeps alive the string that --content writes to.
  auto dir = std::make_shared<std::string>();
  CLI::App* cmd = app.add_subcommand("check", "Check the content: scenes, levels and prefabs");
  cmd->add_option("--content", *dir, "Content folder");
  cmd->callback([dir] {
    std::filesystem::path d = dir->empty() ? default_content_dir() : std::filesystem::path(*dir);
    auto faults = check_content(d);
    for (auto& f : faults) std::cout << f << "\n";
    if (faults.empty()) std::cout << "content in " << d.string() << " is sound\n";
    throw CLI::RuntimeError(faults.empty() ? 0 : 1);
  });
  return cmd;
}

}  // namespace prowl
