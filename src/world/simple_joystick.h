#pragma once
// The on-screen stick: turns one finger's drag into the "Horizontal" and "Vertical" axes.
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace prowl {

// A bit set: which axes the stick may travel on.
enum class ControlMovementDirection : int { Horizontal = 1, Vertical = 2, Both = 3 };

class SimpleJoystick : public component {
 public:
  camera* CurrentEventCamera = nullptr;           // the camera of the last press, for screen points
  float MovementRange = 50;                       // how far the stick travels from its centre
  std::string HorizontalAxisName = "Horizontal";  // the axis the stick's x drives
  std::string VerticalAxisName = "Vertical";      // the axis its y drives
  bool HideOnRelease = false;  // base and stick hidden while no finger is on them
  bool MoveBase = true;        // with SnapsToFinger, a drag past the range pulls the base along
  bool SnapsToFinger = true;   // a press puts base and stick under the finger
  ControlMovementDirection JoystickMoveAxis = ControlMovementDirection::Both;  // which ways
  bar_image* JoystickBase = nullptr;                                           // the base image
  bar_image* Stick = nullptr;                                                  // the stick image
  // The player's animated body, kept here for whoever needs it; the stick itself does not.
  scene_object* PlayerAnimator = nullptr;

  // True from the first drag of a press until the finger lifts (the daily quests count distance).
  inline static bool IsDis = false;

  void Hide(bool isHidden);  // base and stick off when isHidden, on otherwise

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void on_pointer_down(const pointer_event& e) override;
  void on_drag(const pointer_event& e) override;
  void on_pointer_up(const pointer_event& e) override;

  static void reflect(type_builder<SimpleJoystick>& b);

  // The two axes, made at the first activation and registered again at every later one.
  std::shared_ptr<virtual_axis> HorizintalAxis;
  std::shared_ptr<virtual_axis> VerticalAxis;

 private:
  // Back to rest: positions, axis values and the drag flag.
  void release();

  vec2 _initialStickPosition;
  vec2 _intermediateStickPosition;
  vec2 _initialBasePosition;
  rect_transform* base_rect_ = nullptr;
  rect_transform* stick_rect_ = nullptr;
  float _oneOverMovementRange = 1.0F / 50;
};

}  // namespace prowl
