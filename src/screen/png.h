#pragma once
// Writes RGBA pixels as a PNG file: each row filtered, then deflated by zlib.
#include <cstdint>
#include <string>
#include <vector>

namespace prowl {

// rows top first, 4 bytes a pixel. False when the file cannot be written.
bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// The same bytes in memory (for tests); empty when zlib fails.
std::vector<uint8_t> encode_png(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace prowl
