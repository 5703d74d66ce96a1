// Reads bytes as a sound: decoded whole and streamed, or refused with a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "screen/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  (void)prowl::decode_sound_bytes(std::span<const unsigned char>(data, size), why);
  auto bytes = std::make_shared<const std::vector<unsigned char>>(data, data + size);
  if (auto s = prowl::vorbis_stream::open(bytes)) {
    std::vector<int16_t> out(2 * 4096);
    for (int i = 0; i < 64 && s->read(out.data(), 4096, true) > 0; ++i) {
    }
  }
  return 0;
}
