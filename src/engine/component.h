#pragma once
// The base of everything that lives on a scene object and is called by the frame loop.
#include <cstdint>
#include <memory>
#include <string_view>

namespace prowl {

class engine;
class scene_object;
struct type_info;
struct pointer_event;

class component {
 public:
  component() = default;
  // A copy is a fresh component with the same field values; it has not been awoken or started.
  component(const component& other) : enabled_(other.enabled_) {}
  component& operator=(const component&) = delete;
  virtual ~component() = default;

  // Lifecycle: awake once on first activation, on_enable at every activation, start once before
  // the first update, update and late_update every frame, on_disable at every deactivation.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  // Trigger contacts: reported once per pair, to the components of both objects.
  virtual void on_trigger_enter(scene_object& /*other*/) {}
  virtual void on_trigger_exit(scene_object& /*other*/) {}

  // Pointer events on the user-interface object this component sits on.
  virtual void on_pointer_down(const pointer_event& /*e*/) {}
  virtual void on_drag(const pointer_event& /*e*/) {}
  virtual void on_pointer_up(const pointer_event& /*e*/) {}

  scene_object& object() const { return *object_; }
  engine& eng() const { return *engine_; }
  const type_info* type() const { return type_; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled and on an object that is active in the scene.
  bool is_active_and_enabled() const;
  bool destroyed() const { return destroyed_; }

  // True while this component is alive; callbacks from services hold one of these.
  std::weak_ptr<void> lifetime() const { return alive_; }

  // Calls the named operation (no argument) after a delay in game time; still runs after the
  // object is deactivated. The name must be an operation of this component's type.
  void invoke(std::string_view op, float delay_seconds);
  void cancel_invoke(std::string_view op = {});
  bool is_invoking(std::string_view op = {}) const;

 private:
  friend class engine;
  friend class scene_object;
  friend class scene;

  engine* engine_ = nullptr;
  scene_object* object_ = nullptr;
  const type_info* type_ = nullptr;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool enable_called_ = false;  // on_enable ran without a matching on_disable
};

}  // namespace prowl
