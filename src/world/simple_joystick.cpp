/*
 * Turns a finger's drag on a screen stick into two virtual input axes between -1 and 1. Awake
 * records the resting places, and enabling registers the axes. A press then sets or uses the
 * centre, each drag measures the stick's offset from that centre, and lifting the finger or
 * disabling the component puts everything back to rest. The centre is the key state: snapping to
 * the finger and a following base both move it, and release restores it.
 */
#include "world/simple_joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace prowl {

namespace {

// The directions are bits: Horizontal is 1, Vertical 2 and Both 3, so Both matches either axis,
// while 2 & 1 is 0 and keeps a vertical stick off the horizontal one.
bool has_axis(ControlMovementDirection set, ControlMovementDirection axis) {
  return (static_cast<int>(set) & static_cast<int>(axis)) != 0;
}

}  // namespace

void SimpleJoystick::awake() {
  stick_rect_ = Stick ? Stick->object().get_component<rect_transform>() : nullptr;
  base_rect_ = JoystickBase ? JoystickBase->object().get_component<rect_transform>() : nullptr;
  if (stick_rect_) _initialStickPosition = stick_rect_->anchored_position;
  // This is the centre that drags are measured from. It starts at the resting place and may move
  // during a touch.
  _intermediateStickPosition = _initialStickPosition;
  if (base_rect_) _initialBasePosition = base_rect_->anchored_position;
  if (stick_rect_) stick_rect_->anchored_position = _initialStickPosition;
  if (base_rect_) base_rect_->anchored_position = _initialBasePosition;
  // A range of 0 would make every axis value infinite; such a stick simply never deflects.
  _oneOverMovementRange = MovementRange > 0 ? 1.0F / MovementRange : 0.0F;
  if (HideOnRelease) Hide(true);
  IsDis = false;
}

void SimpleJoystick::on_enable() {
  // The axes are made at the first enabling and kept for later ones, so a name changed after that
  // does not reach them. Registration is repeated each time because on_disable removes it.
  if (!HorizintalAxis) HorizintalAxis = std::make_shared<virtual_axis>(HorizontalAxisName);
  if (!VerticalAxis) VerticalAxis = std::make_shared<virtual_axis>(VerticalAxisName);
  eng().input().register_axis(HorizintalAxis);
  eng().input().register_axis(VerticalAxis);
}

void SimpleJoystick::on_disable() {
  // A finger still on the stick when the screen goes away never lifts here: let go now, or the
  // shared drag flag and the axis values would outlive the stick (into the next scene).
  release();
  if (HorizintalAxis) eng().input().unregister_axis(*HorizintalAxis);
  if (VerticalAxis) eng().input().unregister_axis(*VerticalAxis);
}

void SimpleJoystick::Hide(bool isHidden) {
  if (JoystickBase) JoystickBase->object().set_active(!isHidden);
  if (Stick) Stick->object().set_active(!isHidden);
}

void SimpleJoystick::on_pointer_down(const pointer_event& e) {
  if (HideOnRelease) Hide(false);
  // Without snapping, the press itself counts as a drag, so the stick deflects at once towards the
  // finger.
  if (!SnapsToFinger) {
    on_drag(e);
    return;
  }
  // The canvas is screen space, so the finger's point is already the point in the images' plane;
  // events carry no camera, so CurrentEventCamera keeps the one wired in the scene.
  if (base_rect_) base_rect_->set_world_position(e.position);
  if (stick_rect_) {
    stick_rect_->set_world_position(e.position);
    // The centre is now under the finger, so the deflection starts at zero and grows only as the
    // finger moves. Neither the axes nor the drag flag change here; the first drag sets them.
    _intermediateStickPosition = stick_rect_->anchored_position;
  }
}

void SimpleJoystick::on_drag(const pointer_event& e) {
  if (!stick_rect_) return;
  // Setting the world position and reading the anchored one back converts the finger's point into
  // the coordinates the centre is kept in.
  stick_rect_->set_world_position(e.position);
  vec2 p = stick_rect_->anchored_position;
  // A direction the stick does not use stays at the centre's coordinate, so it adds nothing to the
  // distance or to its axis.
  if (!has_axis(JoystickMoveAxis, ControlMovementDirection::Horizontal))
    p.x = _intermediateStickPosition.x;
  if (!has_axis(JoystickMoveAxis, ControlMovementDirection::Vertical))
    p.y = _intermediateStickPosition.y;
  stick_rect_->anchored_position = p;

  vec2 d = p - _intermediateStickPosition;
  float m = std::sqrt(d.x * d.x + d.y * d.y);
  // With a range of 100, a drag of (300, 400) has length 500 and direction (0.6, 0.8). A fixed
  // base pins the stick at (60, 80) from the centre. A following base moves by the excess of 400,
  // that is (240, 320), which leaves the same (60, 80). Both give axis values of 0.6 and 0.8.
  if (m > MovementRange) {
    vec2 dir{d.x / m, d.y / m};
    if (MoveBase && SnapsToFinger) {
      // The base follows the finger; the stick stays under it.
      vec2 a{dir.x * (m - MovementRange), dir.y * (m - MovementRange)};
      if (base_rect_) base_rect_->anchored_position = base_rect_->anchored_position + a;
      // The centre must move by the same amount as the base, or the deflection would keep growing
      // past the range.
      _intermediateStickPosition = _intermediateStickPosition + a;
    } else {
      stick_rect_->anchored_position =
          _intermediateStickPosition + vec2{dir.x * MovementRange, dir.y * MovementRange};
    }
  }

  // Measured again from the final positions, since the limit above may have moved the stick or the
  // centre. The clamp takes off what rounding leaves beyond 1.
  vec2 f = stick_rect_->anchored_position - _intermediateStickPosition;
  if (HorizintalAxis) HorizintalAxis->update(std::clamp(f.x * _oneOverMovementRange, -1.0F, 1.0F));
  if (VerticalAxis) VerticalAxis->update(std::clamp(f.y * _oneOverMovementRange, -1.0F, 1.0F));
  IsDis = true;
}

void SimpleJoystick::on_pointer_up(const pointer_event& /*e*/) {
  release();
  if (HideOnRelease) Hide(true);
  IsDis = false;
}

// Restoring the centre as well as the images undoes any snapping or base movement, so the next
// touch starts from the scene's layout. The axes are set to 0 but stay registered.
void SimpleJoystick::release() {
  if (base_rect_) base_rect_->anchored_position = _initialBasePosition;
  if (stick_rect_) stick_rect_->anchored_position = _initialStickPosition;
  _intermediateStickPosition = _initialStickPosition;
  if (VerticalAxis) VerticalAxis->update(0);
  if (HorizintalAxis) HorizintalAxis->update(0);
  IsDis = false;
}

void SimpleJoystick::reflect(type_builder<SimpleJoystick>& b) {
  b.field("CurrentEventCamera", &SimpleJoystick::CurrentEventCamera)
      .field("MovementRange", &SimpleJoystick::MovementRange, {1, 10000})  // pixels
      .field("HorizontalAxisName", &SimpleJoystick::HorizontalAxisName)
      .field("VerticalAxisName", &SimpleJoystick::VerticalAxisName)
      .field("HideOnRelease", &SimpleJoystick::HideOnRelease)
      .field("MoveBase", &SimpleJoystick::MoveBase)
      .field("SnapsToFinger", &SimpleJoystick::SnapsToFinger)
      .custom_field("JoystickMoveAxis",
                    [](SimpleJoystick& j, const nlohmann::json& v, load_context&) {
                      // The values are bits, so names map onto 1, 2, 3; the bits may be given too.
                      if (v.is_number_integer()) {
                        int bits = v.get<int>();
                        // An integer outside 1 to 3 is not taken here; it matches none of the
                        // names below either and ends in bad_field.
                        if (bits >= 1 && bits <= 3) {
                          j.JoystickMoveAxis = static_cast<ControlMovementDirection>(bits);
                          return;
                        }
                      }
                      std::string name = v.is_string() ? v.get<std::string>() : "";
                      if (name == "Horizontal")
                        j.JoystickMoveAxis = ControlMovementDirection::Horizontal;
                      else if (name == "Vertical")
                        j.JoystickMoveAxis = ControlMovementDirection::Vertical;
                      else if (name == "Both")
                        j.JoystickMoveAxis = ControlMovementDirection::Both;
                      else
                        detail::bad_field("Horizontal, Vertical, Both or 1 to 3", v);
                    })
      .field("JoystickBase", &SimpleJoystick::JoystickBase)
      .field("Stick", &SimpleJoystick::Stick)
      .field("PlayerAnimator", &SimpleJoystick::PlayerAnimator)
      .op("Hide", &SimpleJoystick::Hide);
}

}  // namespace prowl
