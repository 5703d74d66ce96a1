#pragma once
#include <functional>

namespace prowl {

// Banner, interstitial and rewarded video. Completion callbacks arrive on the main thread, from
// pump(), which the engine calls once a frame.
class ad_service {
 public:
  virtual ~ad_service() = default;
  virtual void initialize() = 0;
  virtual void show_banner_top() = 0;
  // True once a top banner shows: it takes the touches on its strip from then on.
  virtual bool banner_showing() const = 0;
  virtual bool interstitial_available() = 0;
  virtual void show_interstitial() = 0;
  virtual bool rewarded_available() = 0;
  virtual void show_rewarded(std::function<void(bool completed)> on_closed) = 0;
  virtual void pump() = 0;
};

}  // namespace prowl
