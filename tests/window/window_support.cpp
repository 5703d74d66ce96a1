#include "window/window_support.h"

#include <dlfcn.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define PROWL_LSAN 1
#endif

#include <cstdlib>
#include <fstream>

#include "engine/file_bytes.h"

namespace prowl::testing {

namespace {

// The driver suppressions, read next to the tests when the process starts; LeakSanitizer asks for
// them at its check at exit, after static destructors, so the text lives on the heap to the end.
const std::string& suppressions() {
  static const std::string* text = [] {
    return new std::string(
        read_file_bytes<std::string>(std::string(PROWL_TEST_SOURCE_DIR) + "/window/lsan.supp")
            .value_or(""));
  }();
  return *text;
}
[[maybe_unused]] const bool read_at_start = !suppressions().empty();

}  // namespace

void pin_driver_libraries() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    auto at = line.find('/');
    if (at == std::string::npos) continue;
    std::string path = line.substr(at);
    for (const char* part :
         {"_dri.so", "libgallium", "libLLVM", "libEGL", "libglapi", "libgbm", "libGLdispatch",
          "libGLESv2", "libGLX", "libX", "libxcb", "libxkb", "libdbus"})
      if (path.find(part) != std::string::npos) {
        // A second reference that is never dropped: the library stays mapped after the driver
        // unloads.
        dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        break;
      }
  }
}

leak_check_paused::leak_check_paused() {
#ifdef PROWL_LSAN
  __lsan_disable();
#endif
}
leak_check_paused::~leak_check_paused() {
#ifdef PROWL_LSAN
  __lsan_enable();
#endif
}

std::unique_ptr<gl_window> open_offscreen(int width, int height, std::string& why) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  auto w = gl_window::open("Prowl test", width, height, true, why);
  if (w) pin_driver_libraries();
  return w;
}

}  // namespace prowl::testing

extern "C" const char* __lsan_default_suppressions() {
  return prowl::testing::suppressions().c_str();
}
