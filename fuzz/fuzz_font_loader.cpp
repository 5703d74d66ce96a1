// Reads bytes as a font and sets text in it: measured and drawn, or refused with a reason, never
// a read outside the font's bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "screen/text_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("prowl-fuzz-font-" + std::to_string(getpid()));
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string why;
  if (auto f = prowl::text_font::load(file, why)) {
    (void)f->measure("Hunt 12,500 x2", 24, 100);
    (void)f->render("Wild \xc3\xa9 ?", 18, 0);
    (void)f->has_glyph(U'\u00e9');
  }
  return 0;
}
