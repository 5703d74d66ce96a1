#pragma once
// The embedded ad service: house ads whose availability and outcome a setting or test controls.
#include <functional>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/bounded.h"

namespace prowl {

// How often an interstitial may show, as ad networks cap it: at most one in any `min_gap_seconds`
// of play, and a chance right after a shown one is refused however long ago that one was (two
// chances in a row never both show). The gap is counted from the session's start for the first
// one. The front end feeds the seconds as they pass (`advance`).
// 0 lets every chance show one (for tests).
class interstitial_cap {
 public:
  double min_gap_seconds = 180;

  // Play time passes.
  void advance(double seconds) { since_shown_ += seconds; }
  // A chance to show one: true when one may show now. A chance taken is remembered as shown.
  bool allow() {
    if (min_gap_seconds <= 0) return true;
    bool ok = !last_chance_shown_ && since_shown_ >= min_gap_seconds;
    last_chance_shown_ = ok;
    if (ok) since_shown_ = 0;
    return ok;
  }

 private:
  // A session starts as if one had just shown: the first waits a whole gap too.
  double since_shown_ = 0;
  bool last_chance_shown_ = false;
};

class house_ads final : public ad_service {
 public:
  enum class rewarded_outcome { complete, skip, none };  // none: no video is available

  bool interstitials = true;
  rewarded_outcome rewarded = rewarded_outcome::complete;
  interstitial_cap cap;
  // Runs as an interstitial shows, so a caller can see what the game had done by then.
  std::function<void()> on_interstitial;

  void initialize() override { record("initialize"); }
  void show_banner_top() override {
    record("banner_top");
    banner_ = true;
  }
  bool banner_showing() const override { return banner_; }
  bool interstitial_available() override { return interstitials && cap.allow(); }
  void show_interstitial() override {
    record("interstitial");
    if (on_interstitial) on_interstitial();
  }
  bool rewarded_available() override { return rewarded != rewarded_outcome::none; }
  void show_rewarded(std::function<void(bool)> on_closed) override;
  // Delivers the outcome of a shown video on the main thread, on the frame after it was shown.
  void pump() override;

  // Play time passes for the cap.
  void advance(double seconds) { cap.advance(seconds); }
  // The latest calls (between max_calls and twice that many are kept).
  static constexpr std::size_t max_calls = 500;
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  void record(const char* call) { append_bounded(calls_, std::string(call), max_calls); }
  bool banner_ = false;
  std::vector<std::string> calls_;
  std::vector<std::pair<std::function<void(bool)>, bool>> pending_;
};

}  // namespace prowl
