#pragma once
// The frame loop and everything it owns: the loaded scene, game time, scheduled calls, timed
// sequences, trigger contacts, input axes and the services of the device.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/sequence.h"
#include "engine/services.h"

namespace prowl {

class collider;
class contact_system;

struct sound_event {
  std::string path;   // object path of the sound source
  std::string event;  // "play" or "stop"
  uint64_t frame = 0;
};

class engine {
 public:
  engine(const type_registry& types, services svc);
  ~engine();
  engine(const engine&) = delete;
  engine& operator=(const engine&) = delete;

  // ---- the build list -------------------------------------------------------------------------
  // Scenes by build index in the order added. Prefab names resolve under content_dir/prefabs.
  void set_content_dir(std::filesystem::path dir) {
    content_dir_ = std::move(dir);
    prefab_dir_checked_ = false;
    icon_names_read_ = false;
  }
  const std::filesystem::path& content_dir() const { return content_dir_; }
  void add_scene(std::string name, std::filesystem::path file);
  void add_scene(std::string name, nlohmann::json doc);
  void add_prefab(std::string name, nlohmann::json doc);
  // A prefab by name: added ones first, then content_dir/prefabs/NAME.json (read once).
  // Throws load_error for an unknown or unreadable prefab.
  const nlohmann::json& prefab(std::string_view name, std::string* file_label = nullptr);
  // The same, pointing `label` at the engine's own copy of the prefab's label (kept as long as
  // the engine).
  const nlohmann::json& prefab_and_label(std::string_view name, const std::string*& label);
  // The names of the icon atlas (content_dir/icons/icons.json), read at the first ask; null when
  // there is no content folder or it has no atlas (it is drawn with the shipped icons), empty
  // when the atlas cannot be read. The interface's icon fields name these.
  const std::set<std::string, std::less<>>* icon_names();
  int scene_count() const { return static_cast<int>(build_list_.size()); }
  int scene_index(std::string_view name) const;  // -1 when unknown

  // Loads a scene now (before the first frame, or from a tool). Throws load_error and leaves the
  // current scene as it was when the scene data is bad.
  void open_scene(int index);
  // Loads at the end of the current frame.
  void load_scene(int index);
  void load_scene(std::string_view name);
  void reload_scene();
  bool has_scene() const { return current_ != nullptr; }
  // How many scenes have been loaded: a cache of one scene's objects compares it to know.
  uint64_t scene_loads() const { return scene_loads_; }
  scene& active_scene() const { return *current_; }
  // The last error of a load at the end of a frame (the old scene stays); empty when none.
  const std::string& load_failure() const { return load_failure_; }

  // ---- the frame loop ------------------------------------------------------------------------
  void step(double frame_seconds);
  uint64_t frame_count() const { return frame_; }
  double time() const { return time_; }  // game time in seconds
  double unscaled_time() const { return unscaled_time_; }
  float delta_time() const { return delta_; }  // scaled time of the current frame
  float time_scale() const { return time_scale_; }
  void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
  // Whether the player steers by touch (the last press was a finger) rather than keys and a mouse:
  // what the game's hints name. Front ends report it.
  bool touch_input() const { return touch_input_; }
  void set_touch_input(bool on) { touch_input_ = on; }
  // What the player points at: the button under the mouse, the one the keys' focus is on, or
  // what a finger holds down (a lock overlay too). A screen may describe it; front ends report
  // it, and a scene load forgets it. Only compared, never followed by the game.
  const scene_object* pointed() const { return pointed_; }
  void set_pointed(const scene_object* o) { pointed_ = o; }
  // Runs after every frame (the store commit hangs here by default).
  void on_end_of_frame(std::function<void()> fn) { end_of_frame_.push_back(std::move(fn)); }

  // ---- delays ----------------------------------------------------------------------------------
  // Throws std::logic_error when the component's type has no such operation: a code fault.
  void invoke(component& c, std::string_view op, float delay, op_arg arg = {});
  void cancel_invoke(const component& c, std::string_view op = {});
  bool is_invoking(const component& c, std::string_view op = {}) const;
  void start_sequence(component& c, sequence s);
  void stop_sequences(const component& c);
  std::size_t running_sequences(const component& c) const;

  // ---- calling by name -------------------------------------------------------------------------
  // Runs an operation of a component; false when its type has no such operation or the argument
  // does not fit.
  bool call(component& c, std::string_view op, const op_arg& arg = {});
  // Finds the first component on the object whose type has the operation, and runs it.
  bool call_on_object(scene_object& o, std::string_view op, const op_arg& arg = {});

  // ---- lookups ---------------------------------------------------------------------------------
  template <class T>
  T* find_component() const {
    if (!current_) return nullptr;
    for (component* c : current_->components())
      if (!c->destroyed() && c->object().active_in_hierarchy())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  const type_registry& types() const { return types_; }

  // ---- user interface and input
  // ------------------------------------------------------------------
  input_axes& input() { return input_; }
  // The canvas the interface is laid out on: the window sets it from its size (the reference
  // 1920x1080 until then), and every layout pass reads it.
  const canvas_frame& canvas() const { return canvas_; }
  void set_canvas(const canvas_frame& c) { canvas_ = c; }
  void pointer_down(scene_object& o, vec2 at);
  void pointer_drag(scene_object& o, vec2 at);
  void pointer_up(scene_object& o);
  // Presses and releases a button as a finger would; false when it is inactive or disabled.
  bool click(scene_object& o);

  // ---- services
  // ----------------------------------------------------------------------------------
  key_value_store& store() const { return *svc_.store; }
  local_clock& clock() const { return *svc_.clock; }
  random_source& random() const { return *svc_.random; }
  ad_service& ads() const { return *svc_.ads; }
  analytics_service& analytics() const { return *svc_.analytics; }
  link_opener& links() const { return *svc_.links; }
  debug_log& log() const { return *svc_.log; }
  graphics_settings& graphics() const { return *svc_.graphics; }
  const store_identity& identity() const { return svc_.identity; }
  audio_output* audio() const { return svc_.audio; }
  void record_sound(const scene_object& o, std::string event);
  const std::vector<sound_event>& sound_events() const { return sounds_; }
  // A scene reference a guard found unwired ("TYPE.FIELD on /path"): written to the debug log
  // once per field, and kept so a run can list what its scenes left out.
  void report_unwired(const std::string& type_field, const std::string& path);
  const std::vector<std::string>& unwired() const { return unwired_; }

  contact_system& contacts() { return *contacts_; }
  // Off: frames report no trigger contacts (a walk through the screens, where nothing is moved
  // to touch anything, skips their cost).
  void set_contacts_stepped(bool on) { contacts_stepped_ = on; }

 private:
  friend class scene;
  friend class scene_object;
  friend class component;

  struct scheduled {
    double due;
    uint64_t order;
    uint64_t frame;  // scheduled during this frame: runs on a later one
    component* target;
    const op_info* op;
    op_arg arg;
    std::weak_ptr<void> alive;
    // Heap order: the earliest due on top, ties in the order they were made.
    static bool later(const scheduled& a, const scheduled& b);
  };
  struct running_sequence {
    component* owner;
    sequence::handle h;
    double wake;
    uint64_t frame;
    bool cancelled = false;
  };

  std::unique_ptr<scene> build(int index);
  void switch_to(std::unique_ptr<scene> next);
  void run_scheduled();
  void run_sequences();
  void resume(running_sequence& s);
  void forget(const component& c);  // drops the delays of a destroyed component
  void on_deactivated(const component& c);

  const type_registry& types_;
  services svc_;
  std::filesystem::path content_dir_;
  // content_dir/prefabs resolved at the first prefab read (nullopt: each file goes through the
  // full path check).
  std::optional<std::filesystem::path> prefab_dir_;
  bool prefab_dir_checked_ = false;
  std::optional<std::set<std::string, std::less<>>> icon_names_;
  bool icon_names_read_ = false;
  struct scene_entry {
    std::string name;
    std::filesystem::path file;
    nlohmann::json doc;
  };
  std::vector<scene_entry> build_list_;
  std::map<std::string, nlohmann::json, std::less<>> prefabs_;
  std::map<std::string, std::string, std::less<>> prefab_labels_;

  std::unique_ptr<scene> current_;
  int pending_load_ = -1;
  std::string load_failure_;

  uint64_t frame_ = 0;
  double time_ = 0;
  double unscaled_time_ = 0;
  float delta_ = 0;
  float time_scale_ = 1;
  bool touch_input_ = false;
  const scene_object* pointed_ = nullptr;

  std::vector<scheduled> scheduled_;  // a heap by due time, see scheduled::later
  std::vector<scheduled> deferred_;
  uint64_t schedule_order_ = 0;
  uint64_t scene_loads_ = 0;
  bool unloading_ = false;
  std::vector<std::unique_ptr<running_sequence>> sequences_;

  input_axes input_;
  canvas_frame canvas_;
  std::unique_ptr<contact_system> contacts_;
  bool contacts_stepped_ = true;
  std::vector<sound_event> sounds_;
  std::vector<std::string> unwired_;  // "unwired: ..." lines, one per field
  std::set<std::string, std::less<>> unwired_fields_;
  std::vector<std::function<void()>> end_of_frame_;
};

}  // namespace prowl
