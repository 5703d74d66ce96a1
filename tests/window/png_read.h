/*
 * Decodes in stages: it walks the chunks, gathers the compressed data, inflates it in one go, then
 * undoes the row filters from the top row down. The first problem found ends the read.
 */
#pragma once
// Reads back the PNGs the game writes (8-bit RGBA, any row filter), checking every chunk's CRC.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace prowl::testing {

struct png_image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top first
  std::string error;          // empty when read
};

// Each failure returns a 0 by 0 image with no pixels and only the error set, so check error before
// using the rest.
inline png_image read_png(const std::vector<uint8_t>& bytes) {
  png_image img;
  auto be32 = [&](std::size_t i) {
    return (uint32_t{bytes[i]} << 24) | (uint32_t{bytes[i + 1]} << 16) |
           (uint32_t{bytes[i + 2]} << 8) | bytes[i + 3];
  };
  const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(sig, sig + 8, bytes.begin())) return {0, 0, {}, "signature"};
  std::vector<uint8_t> z;
  bool ended = false;
  // A chunk takes 12 bytes besides its n data bytes: length, type and CRC, 4 each. The CRC covers
  // type and data, hence n + 4.
  for (std::size_t at = 8; at + 12 <= bytes.size() && !ended;) {
    uint32_t n = be32(at);
    if (at + 12 + n > bytes.size()) return {0, 0, {}, "chunk past the end"};
    std::string type(bytes.begin() + static_cast<long>(at) + 4,
                     bytes.begin() + static_cast<long>(at) + 8);
    if (crc32(0, bytes.data() + at + 4, n + 4) != be32(at + 8 + n))
      return {0, 0, {}, "bad CRC in " + type};
    const uint8_t* d = bytes.data() + at + 8;
    if (type == "IHDR") {
      img.width = static_cast<int>(be32(at + 8));
      img.height = static_cast<int>(be32(at + 12));
      if (d[8] != 8 || d[9] != 6) return {0, 0, {}, "not 8-bit RGBA"};
    } else if (type == "IDAT") {
      // The IDAT chunks together hold one zlib stream, so they are joined before inflating.
      z.insert(z.end(), d, d + n);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + n;
  }
  if (!ended) return {0, 0, {}, "no IEND"};
  std::size_t row = static_cast<std::size_t>(img.width) * 4;
  // Every row starts with its filter byte: a width of 2 gives 9 bytes per row.
  std::vector<uint8_t> raw((row + 1) * static_cast<std::size_t>(img.height));
  uLongf size = raw.size();
  if (uncompress(raw.data(), &size, z.data(), z.size()) != Z_OK || size != raw.size())
    return {0, 0, {}, "bad deflate data"};
  img.rgba.resize(row * static_cast<std::size_t>(img.height));
  for (int y = 0; y < img.height; ++y) {
    const uint8_t* in = raw.data() + static_cast<std::size_t>(y) * (row + 1);
    uint8_t* out = img.rgba.data() + static_cast<std::size_t>(y) * row;
    const uint8_t* up = y > 0 ? out - row : nullptr;
    for (std::size_t i = 0; i < row; ++i) {
      // Neighbours come from the output, already unfiltered: a is left, b above, c above left, and
      // 0 beyond the edge.
      int a = i >= 4 ? out[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
      int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      int pred = 0;
      switch (in[0]) {
        case 0:
          pred = 0;
          break;
        case 1:
          pred = a;
          break;
        case 2:
          pred = b;
          break;
        case 3:
          pred = (a + b) / 2;
          break;
        case 4:
          // Ties favour a, then b. With a=10, b=20, c=12, p is 18 and the distances are 8, 2 and
          // 6, so b is chosen.
          pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        default:
          return {0, 0, {}, "unknown filter " + std::to_string(in[0])};
      }
      // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
      out[i] = static_cast<uint8_t>(in[1 + i] + pred);
    }
  }
  return img;
}

}  // namespace prowl::testing
