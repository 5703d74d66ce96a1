#pragma once
// The base of everything that lives on a scene object and is called by the frame loop.
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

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
  std::weak_ptr<void> lifetime() const {
    // Made at the first ask: most components never hand one out, and a scene of 100,000 would
    // allocate and free as many for nothing.
    if (!alive_ && !destroyed_) alive_ = std::make_shared<char>(0);
    return alive_;
  }

  // An operation without argument, as the registry keeps it to match typed delayed calls.
  using member_op = void (component::*)();

  // Calls an operation of this component's type after a delay in game time; it still runs after
  // the object is deactivated. Game code names the member, so a misspelt operation does not
  // compile: invoke<&GameplayHandlerScript::Final>(5). The member must be registered as an op.
  template <auto Method>
  void invoke(float delay_seconds) {
    invoke(op_name(as_member_op<Method>()), delay_seconds);
  }
  template <auto Method>
  void cancel_invoke() {
    cancel_invoke(op_name(as_member_op<Method>()));
  }
  template <auto Method>
  bool is_invoking() const {
    return is_invoking(op_name(as_member_op<Method>()));
  }

  // The same by name, for names that come from data and for tests.
  void invoke(std::string_view op, float delay_seconds);
  void cancel_invoke(std::string_view op = {});
  bool is_invoking(std::string_view op = {}) const;

  template <auto Method>
  static member_op as_member_op() {
    return static_cast<member_op>(Method);
  }

 private:
  friend class engine;
  friend class scene_object;
  friend class scene;

  // The registered name of an operation of this type; throws when the type does not register it.
  std::string_view op_name(member_op m) const;

  engine* engine_ = nullptr;
  scene_object* object_ = nullptr;
  const type_info* type_ = nullptr;
  mutable std::shared_ptr<char> alive_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool enable_called_ = false;  // on_enable ran without a matching on_disable
};

}  // namespace prowl
