// Reads bytes as the icon atlas image (beside the shipped index): loaded, or refused with a
// reason, never a crash or an allocation the size of a claimed image.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "screen/icon_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    auto d =
        std::filesystem::temp_directory_path() / ("prowl-fuzz-icons-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    std::filesystem::copy_file(
        std::filesystem::path(PROWL_FUZZ_SHIPPED_CONTENT) / "icons" / "icons.json",
        d / "icons.json", std::filesystem::copy_options::overwrite_existing);
    return d;
  }();
  std::ofstream(dir / "icons.png", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  prowl::icon_atlas atlas;
  std::string why;
  (void)atlas.load(dir, why);
  return 0;
}
