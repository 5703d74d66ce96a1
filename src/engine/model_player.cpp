/*
 * Chooses one animation per update and leaves one or two weighted layers for the skinning to
 * blend. update() picks the wanted animation from the animator's flags through pick(), starts a
 * fade when the choice changes, advances the clocks, then rebuilds the layers. The animation
 * pointers are kept between calls, so the model must outlive them.
 */
#include "engine/model_player.h"

#include <algorithm>
#include <cmath>

#include "engine/animator.h"

namespace prowl {

const model_animation* model_player::pick(const model& m, std::string_view names,
                                          float ground_speed) {
  const model_animation* best = nullptr;
  float best_gap = 0;
  while (!names.empty()) {
    auto bar = names.find('|');
    std::string_view one = names.substr(0, bar);
    names = bar == std::string_view::npos ? std::string_view{} : names.substr(bar + 1);
    const model_animation* a = m.find_animation(one);
    if (!a) continue;
    // Ratio distance: 4 m/s is as far from 2 as from 8.
    float gap = a->speed > 0 && ground_speed > 0 ? std::abs(std::log(ground_speed / a->speed))
                                                 : (best ? best_gap + 1 : 0.0F);
    // Without two positive speeds there is no ratio: a first match gets gap 0, a later one
    // best_gap + 1, so the earlier name stays.
    if (!best || gap < best_gap) {
      best = a;
      best_gap = gap;
    }
  }
  return best;
}

void model_player::update(const animator* anim, const model& m, float dt, float ground_speed) {
  const model_animation* want = nullptr;
  const animation_clip* clip = nullptr;
  if (anim)
    for (const auto& c : anim->clips)
      if (!c.animation.empty() && anim->get_bool(c.flag))
        if (const model_animation* a = pick(m, c.animation, ground_speed)) {
          want = a;
          clip = &c;
        }
  if (!want) want = m.find_animation("idle");

  if (want != current_) {
    previous_ = current_;
    previous_time_ = time_;
    current_ = want;
    time_ = 0;
    fade_ = previous_ ? 0.0F : 1.0F;
  }
  dt = std::max(dt, 0.0F);
  if (current_) {
    if (clip && (!clip->events.empty() || !clip->loop) && clip->length > 0) {
      // Maps by fraction, since the two lengths may differ: 0.5 s into a 1 s clip shows a 2 s
      // animation at 1 s.
      time_ = clip->time / clip->length * current_->length;
    } else if (current_->speed > 0) {
      float rate =
          ground_speed > 0.05F ? std::clamp(ground_speed / current_->speed, 0.4F, 2.5F) : 0.4F;
      time_ += dt * rate;
    } else {
      time_ += dt;
    }
    if (current_->loop && current_->length > 0) time_ = std::fmod(time_, current_->length);
  }
  if (previous_) previous_time_ += dt;
  fade_ = std::min(1.0F, fade_ + dt / blend_seconds);

  count_ = 0;
  if (previous_ && fade_ < 1) layers_[count_++] = {previous_, previous_time_, 1 - fade_};
  // The weights sum to 1 while both play: 0.03 s into the 0.15 s blend they are 0.8 and 0.2.
  if (current_) layers_[count_++] = {current_, time_, fade_ < 1 && previous_ ? fade_ : 1.0F};
}

}  // namespace prowl
