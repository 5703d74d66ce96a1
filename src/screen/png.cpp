/*
 * Builds a PNG in memory and can write it to disk. encode_png chooses a filter for each row,
 * compresses the filtered rows together and wraps the result in chunks with their lengths and
 * checksums. It does not check the pixel count; write_png does so first, and a direct caller must
 * pass at least width * height * 4 bytes.
 */
#include "screen/png.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <fstream>

namespace prowl {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the checksum runs over type and data, which is why start
// is taken after the length is written.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out,
        static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Picks whichever neighbour (left a, above b, above-left c) is nearest to a + b - c, ties going to
// a, then b. With 10, 20 and 12 the estimate is 18, so b wins at distance 2.
int paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

std::vector<uint8_t> encode_png(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> hdr;
  put32(hdr, static_cast<uint32_t>(width));
  put32(hdr, static_cast<uint32_t>(height));
  hdr.insert(hdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  chunk(out, "IHDR", hdr);

  // Each scanline under the filter that leaves the smallest differences, then deflate.
  auto row = static_cast<std::size_t>(width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * static_cast<std::size_t>(height));
  std::vector<uint8_t> zero(row, 0);
  std::array<std::vector<uint8_t>, 5> trial;
  for (auto& t : trial) t.resize(row);
  for (int y = 0; y < height; ++y) {
    const uint8_t* cur = rgba.data() + static_cast<std::size_t>(y) * row;
    const uint8_t* up = y > 0 ? cur - row : zero.data();
    std::size_t best = 0;
    long best_sum = -1;
    for (std::size_t f = 0; f < trial.size(); ++f) {
      long sum = 0;
      for (std::size_t i = 0; i < row; ++i) {
        int a = i >= 4 ? cur[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
        int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : paeth(a, b, c);
        auto v = static_cast<uint8_t>(cur[i] - pred);
        trial[f][i] = v;
        // A difference wraps modulo 256 and is weighed by its distance from zero: 3 predicted as
        // 10 gives 249, which counts as 7.
        sum += v < 128 ? v : 256 - v;
      }
      if (best_sum < 0 || sum < best_sum) {
        best_sum = sum;
        best = f;
      }
    }
    raw.push_back(static_cast<uint8_t>(best));
    raw.insert(raw.end(), trial[best].begin(), trial[best].end());
  }
  // compress2 takes the buffer's capacity in size and leaves the compressed length there, hence
  // the trim afterwards.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> z(size);
  if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return {};
  z.resize(size);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return false;
  std::vector<uint8_t> bytes = encode_png(width, height, rgba);
  if (bytes.empty()) return false;
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace prowl
