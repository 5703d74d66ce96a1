#pragma once
// Everything a device or service provides, reached through the engine a component lives in.
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/links.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store.h"

namespace prowl {

struct services {
  key_value_store* store = nullptr;
  local_clock* clock = nullptr;
  random_source* random = nullptr;
  ad_service* ads = nullptr;
  analytics_service* analytics = nullptr;
  link_opener* links = nullptr;
  debug_log* log = nullptr;
  audio_output* audio = nullptr;  // may be null: nothing is heard
  graphics_settings* graphics = nullptr;
  store_identity identity;
};

}  // namespace prowl
