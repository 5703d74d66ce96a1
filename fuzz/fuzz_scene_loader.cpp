// Feeds bytes to the content loader as a scene, as a prefab and as a build list. A load error is
// the expected answer to bad input; any other exception, a sanitizer report or a hang is a bug.
// Also: whatever the quick JSON reader takes, the library's parser takes too, into the same
// document (the loader's error lines come from the library).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/content_path.h"
#include "engine/engine.h"
#include "engine/json_quick.h"
#include "engine/scene_loader.h"
#include "host/game_types.h"
#include "platform/log.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/link_launcher.h"
#include "services/memory_store.h"
#include "services/system_clock.h"

namespace {

struct world {
  prowl::memory_store store;
  prowl::system_clock clock;
  prowl::random_source random{1};
  prowl::house_ads ads;
  prowl::analytics_sink analytics;
  prowl::link_launcher links;
  prowl::memory_log log;
  prowl::graphics_settings graphics;
  prowl::engine eng{
      prowl::game_types(),
      prowl::services{
          &store, &clock, &random, &ads, &analytics, &links, &log, nullptr, &graphics, {}}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static world w;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nlohmann::json quick;
  if (prowl::read_json_quick(text, prowl::max_json_depth, quick)) {
    const nlohmann::json library = nlohmann::json::parse(text, nullptr, false);
    if (library.is_discarded() || library != quick || library.dump() != quick.dump())
      __builtin_trap();
  }
  nlohmann::json doc;
  try {
    doc = prowl::parse_json_text(text, "fuzz.json");
  } catch (const prowl::load_error&) {
    return 0;
  }
  std::vector<std::string> faults;
  try {
    prowl::build_scene(w.eng, doc, "fuzz.json", "Fuzz", 0, &faults);
  } catch (const prowl::load_error&) {
  }
  try {
    w.eng.add_prefab("fuzz", doc);
    const nlohmann::json holder = {{"objects", {{{"prefab", "fuzz"}}}}};
    prowl::build_scene(w.eng, holder, "holder.json", "Holder", 0, nullptr);
  } catch (const prowl::load_error&) {
  }
  try {
    prowl::parse_build_list(doc, "/nonexistent-content", "build.json", &faults);
  } catch (const prowl::load_error&) {
  }
  return 0;
}
