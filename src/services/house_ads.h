#pragma once
// The embedded ad service: house ads whose availability and outcome a setting or test controls.
#include <functional>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/bounded.h"

namespace prowl {

class house_ads final : public ad_service {
 public:
  enum class rewarded_outcome { complete, skip, none };  // none: no video is available

  bool interstitials = true;
  rewarded_outcome rewarded = rewarded_outcome::complete;
  // Runs as an interstitial shows, so a caller can see what the game had done by then.
  std::function<void()> on_interstitial;

  void initialize() override { record("initialize"); }
  void show_banner_top() override { record("banner_top"); }
  bool interstitial_available() override { return interstitials; }
  void show_interstitial() override {
    record("interstitial");
    if (on_interstitial) on_interstitial();
  }
  bool rewarded_available() override { return rewarded != rewarded_outcome::none; }
  void show_rewarded(std::function<void(bool)> on_closed) override;
  // Delivers the outcome of a shown video on the main thread, on the frame after it was shown.
  void pump() override;

  const std::vector<std::string>& calls() const { return calls_; }

 private:
  void record(const char* call) { append_bounded(calls_, std::string(call), 500); }
  std::vector<std::string> calls_;
  std::vector<std::pair<std::function<void(bool)>, bool>> pending_;
};

}  // namespace prowl
