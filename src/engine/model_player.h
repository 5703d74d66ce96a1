#pragma once
// Which animation a model plays and where it is in it, driven by its object's animator: the last
// clip whose flag is on and that names an animation wins (so "Dead" listed after "Moving" beats
// it); with none on, "idle" plays when the model has one. Gaits run at the object's ground speed
// over the gait's own speed, so planted feet do not slide; clips with events or that hold their
// end follow the animator's own clock, so a strike lands when the game deals its blow. A change
// of animation crossfades over a short blend.
#include <array>
#include <span>
#include <string_view>

#include "engine/model.h"

namespace prowl {

class animator;

class model_player {
 public:
  static constexpr float blend_seconds = 0.15F;

  // ground_speed: metres a second the object moved this frame.
  void update(const animator* anim, const model& m, float dt, float ground_speed);
  std::span<const model::layer> layers() const { return {layers_.data(), count_}; }
  const model_animation* current() const { return current_; }

  // The animation a clip's "animation" names for this speed: "walk|run" takes the gait whose
  // speed is nearer (by ratio); a single name is itself. Null when the model has none of them.
  static const model_animation* pick(const model& m, std::string_view names, float ground_speed);

 private:
  const model_animation* current_ = nullptr;
  const model_animation* previous_ = nullptr;
  float time_ = 0, previous_time_ = 0, fade_ = 1;
  std::array<model::layer, 2> layers_{};
  std::size_t count_ = 0;
};

}  // namespace prowl
