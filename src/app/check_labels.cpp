#include "app/check_labels.h"

#include <map>
#include <set>
#include <utility>

#include "engine/content_path.h"
#include "engine/engine.h"
#include "engine/scene_loader.h"
#include "host/game_types.h"
#include "host/runtime.h"
#include "platform/clock.h"
#include "profile/profile.h"
#include "screen/ui_layout.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/link_launcher.h"
#include "services/memory_store.h"

namespace prowl {

namespace {

// What a value label shows until something writes it: no player's value can read like this.
constexpr const char* unwritten = "(unwritten)";
// Frames of the walk: long enough for the menu's delayed set-up and a level's opening steps.
constexpr double frame_seconds = 0.1;
constexpr double settle_seconds = 6;
constexpr double press_seconds = 2;
constexpr double ending_seconds = 8;
// Presses in a row from the settled scene: the menu, a panel, a dialog of that panel.
constexpr std::size_t max_presses = 3;

// The two ways a level ends, run as the level's rules run them.
constexpr std::pair<const char*, const char*> endings[] = {{"Comp", "the level is won"},
                                                           {"GameFail", "the level is lost"}};

// A returning player part way through the game: past the opening, the name and the tutorial, with
// a balance, stats and a stored skill price unlike anything the content holds.
void seed_returning_player(key_value_store& store) {
  profile p(store);
  p.set(keys::MainMenuAnim, 1);
  p.set(keys::Tutorial, 1);
  p.set(keys::Name, "Ridge");
  p.set(keys::Flag, 2);
  p.set(keys::Cash, 73519);
  p.set(keys::Diamond, 4861);
  p.set(keys::CurrentLevel, 4);
  p.set(keys::totalLevels, 5);
  p.set(keys::PlayerLevel, 3);
  p.set(keys::Experience, 437.0F);
  p.set(keys::HuntedAnimals, 12);
  p.set(keys::SkillPrice(1, 0), 35);
}

// Every label drawn with a value's icon, by path, with the text the content gives it. Those texts
// become `unwritten` in the copy the walk plays.
void mark_value_labels(nlohmann::json& objects, const std::string& parent,
                       std::map<std::string, std::string>& out) {
  if (!objects.is_array()) return;
  for (auto& o : objects) {
    if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) continue;
    const std::string path = parent + "/" + o["name"].get<std::string>();
    if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
      for (auto& c : *cs)
        if (c.is_object() && c.value("type", std::string()) == "Text" && c.contains("text") &&
            c["text"].is_string() && !c["text"].get<std::string>().empty() && c.contains("icon") &&
            c["icon"].is_string() && !c["icon"].get<std::string>().empty()) {
          out[path] = c["text"].get<std::string>();
          c["text"] = unwritten;
        }
    if (auto kids = o.find("children"); kids != o.end()) mark_value_labels(*kids, path, out);
  }
}

// One run of a scene from load, on services of its own.
struct play {
  memory_store store;
  frame_clock clock{unix_epoch_ticks};
  random_source random{1};
  house_ads ads;
  analytics_sink analytics;
  link_launcher links;
  memory_log log;
  graphics_settings graphics;
  engine eng{
      game_types(),
      services{&store, &clock, &random, &ads, &analytics, &links, &log, nullptr, &graphics, {}}};
  uint64_t loads = 0;
  int index;

  // The other scenes are empty here: a press that leaves for one ends the route, and loading it
  // whole would only cost time.
  play(const std::filesystem::path& content,
       const std::vector<std::pair<std::string, nlohmann::json>>& docs, int walked)
      : index(walked) {
    eng.set_content_dir(content);
    // The walk only presses buttons: nothing moves to touch anything, and stepping the contacts
    // of a level's thousands of colliders on every frame of every route would be most of its cost.
    eng.set_contacts_stepped(false);
    for (std::size_t i = 0; i < docs.size(); ++i)
      eng.add_scene(docs[i].first, static_cast<int>(i) == walked
                                       ? docs[i].second
                                       : nlohmann::json{{"name", docs[i].first},
                                                        {"objects", nlohmann::json::array()}});
  }

  // The scene from load for a returning player; the engine keeps the prefabs it has read.
  void restart() {
    store.clear();
    seed_returning_player(store);
    eng.set_time_scale(1);
    eng.open_scene(index);
    loads = eng.scene_loads();
    run(settle_seconds);
  }

  void run(double seconds) {
    for (double t = 0; t < seconds && still_here(); t += frame_seconds) {
      eng.step(frame_seconds);
      clock.set_elapsed(eng.unscaled_time());
    }
  }
  // A press that loads another scene ends the walk there: that scene is walked on its own.
  bool still_here() const { return eng.scene_loads() == loads; }

  // A step of a route: an object path to press, or an ending ("=Comp").
  bool take(const std::string& step) {
    if (step.starts_with("=")) {
      const std::string op = step.substr(1);
      for (component* c : std::vector<component*>(eng.active_scene().components()))
        if (c->type() && c->type()->find_op(op) && eng.call(*c, op)) {
          run(ending_seconds);
          return still_here();
        }
      return false;
    }
    scene_object* o = eng.active_scene().find(step);
    if (!o || !eng.click(*o)) return false;
    run(press_seconds);
    return still_here();
  }

  // Buttons a finger can press now, by path.
  std::set<std::string> pressable() const {
    std::set<std::string> out;
    for (component* c : eng.active_scene().components())
      if (auto* b = dynamic_cast<button*>(c);
          b && !b->destroyed() && b->is_active_and_enabled() && b->interactable)
        out.insert(b->object().path());
    return out;
  }
};

std::string describe(const std::vector<std::string>& route) {
  if (route.empty()) return "as the scene starts";
  std::string s;
  for (const std::string& step : route) {
    if (!s.empty()) s += ", then ";
    if (step.starts_with("=")) {
      for (const auto& [op, what] : endings)
        if (step.substr(1) == op) s += std::string("when ") + what;
    } else {
      s += "after pressing " + step;
    }
  }
  return s;
}

class label_walk {
 public:
  label_walk(std::filesystem::path content,
             std::vector<std::pair<std::string, nlohmann::json>> docs, int index, std::string label,
             std::map<std::string, std::string> marked)
      : play_(content, docs, index), label_(std::move(label)), marked_(std::move(marked)) {}

  void run(std::vector<std::string>& out) { walk({}, {}, out); }

 private:
  void walk(const std::vector<std::string>& route, const std::set<std::string>& before,
            std::vector<std::string>& out) {
    play_.restart();
    for (const std::string& step : route)
      if (!play_.take(step)) return;
    const std::set<std::string> now = play_.pressable();
    // A state reached again (Back to the menu, a toggle pressed twice) holds nothing new.
    std::string key;
    for (const std::string& s : now) key += s + "\n";
    if (!seen_states_.insert(key).second) return;
    look(play_, route, out);
    if (route.size() >= max_presses) return;
    // From the settled scene every button; after a press only what that press brought up.
    std::vector<std::string> next;
    for (const std::string& b : now)
      if (route.empty() || !before.count(b)) next.push_back(b);
    if (route.empty())
      for (const auto& [op, what] : endings) next.push_back(std::string("=") + op);
    for (const std::string& step : next) {
      std::vector<std::string> longer = route;
      longer.push_back(step);
      walk(longer, now, out);
    }
  }

  void look(const play& p, const std::vector<std::string>& route, std::vector<std::string>& out) {
    for (const auto& [path, placeholder] : marked_) {
      if (reported_.count(path)) continue;
      const scene_object* o = p.eng.active_scene().find(path);
      if (!o || !o->active_in_hierarchy()) continue;
      const auto* t = o->get_component<text_label>();
      if (!t || !t->enabled() || t->text != unwritten) continue;
      reported_.insert(path);
      out.push_back(label_ + ": " + path + ": shows the content's \"" + placeholder + "\" " +
                    describe(route) +
                    ": nothing writes this value label when its screen is set up");
    }
  }

  play play_;
  std::string label_;
  std::map<std::string, std::string> marked_;
  std::set<std::string> seen_states_, reported_;
};

}  // namespace

std::vector<std::string> check_value_labels(const std::filesystem::path& content) {
  std::vector<std::string> out;
  std::vector<build_entry> entries;
  std::vector<std::pair<std::string, nlohmann::json>> docs;
  std::vector<std::map<std::string, std::string>> marked;
  try {
    std::vector<std::string> ignored;  // the layout pass reports a bad build list
    entries = read_build_list(content, &ignored);
    for (const build_entry& e : entries) {
      nlohmann::json doc = read_json_file(e.file.string());
      std::map<std::string, std::string> m;
      if (doc.is_object() && doc.contains("objects")) mark_value_labels(doc["objects"], "", m);
      docs.emplace_back(e.name, std::move(doc));
      marked.push_back(std::move(m));
    }
  } catch (const load_error&) {
    return out;  // already a fault of the content's own check
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (marked[i].empty()) continue;
    try {
      label_walk(content, docs, static_cast<int>(i), entries[i].file.string(), marked[i]).run(out);
    } catch (const std::exception& e) {
      out.push_back(entries[i].file.string() + ": the value-label walk stopped: " + e.what());
    }
  }
  return out;
}

}  // namespace prowl
