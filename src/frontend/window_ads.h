#pragma once
// House ads as the window shows them: a banner strip at the top of the canvas, an interstitial
// covering the screen whose close button appears after 3 seconds, and a rewarded video with a
// countdown and a skip button (skipping reports completed false).
#include <functional>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "platform/ads.h"
#include "platform/bounded.h"
#include "services/house_ads.h"

namespace prowl {

class window_ads final : public ad_service {
 public:
  enum class overlay { none, interstitial, rewarded };
  static constexpr float close_after = 3;   // seconds before an interstitial can be closed
  static constexpr float video_length = 5;  // seconds of a rewarded video

  void initialize() override { record("initialize"); }
  void show_banner_top() override;
  // The house ads' frequency cap holds here too.
  interstitial_cap cap;

  // Held, no interstitial is available and the cap spends no chance on the asking.
  bool interstitial_available() override {
    return !held_ && showing_ == overlay::none && cap.allow();
  }
  void hold_interstitials(bool on) { held_ = on; }
  void show_interstitial() override;
  bool rewarded_available() override { return showing_ == overlay::none; }
  void show_rewarded(std::function<void(bool completed)> on_closed) override;
  void pump() override;

  // Real seconds pass for the overlay (the game's time scale does not hold an ad).
  void tick(float seconds) {
    shown_for_ += seconds;
    cap.advance(seconds);
  }
  // A press while an overlay is up goes to the overlay; true when the overlay took it.
  bool press(vec2 canvas_point);

  bool banner_showing() const override { return banner_; }
  overlay showing() const { return showing_; }
  float shown_for() const { return shown_for_; }
  // The canvas the overlay covers; its buttons keep to the safe area's corners.
  void set_canvas(const canvas_frame& c) { canvas_ = c; }
  const canvas_frame& canvas() const { return canvas_; }
  // The buttons the overlay shows now (w == 0 when hidden), in canvas units.
  ui_rect close_button() const;
  ui_rect skip_button() const;
  // The latest calls, bounded as the house ads' record is.
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  void finish(bool completed);
  void record(const char* call) { append_bounded(calls_, std::string(call), house_ads::max_calls); }

  bool banner_ = false;
  bool held_ = false;
  canvas_frame canvas_;
  overlay showing_ = overlay::none;
  float shown_for_ = 0;
  std::function<void(bool)> on_closed_;
  std::vector<std::pair<std::function<void(bool)>, bool>> due_;
  std::vector<std::string> calls_;
};

}  // namespace prowl
