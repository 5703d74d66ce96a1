/*
 * Turns an RGBA pixel buffer into a PNG held in memory and, through write_png, into a file on
 * disk. encode_png builds the header, pixel data and end marker as separate chunks, and chunk()
 * frames each with its length and checksum. The pixels are stored without compression, so the
 * output is slightly larger than the raw image but needs no zlib. encode_png reads the buffer
 * without checking its size; write_png does that check before calling it.
 */
#include "app/window/png.h"

#include <array>
#include <fstream>

namespace prowl {

namespace {

// Returns the running CRC-32 without the final inversion, which chunk() applies. The table is
// built once, on the first call.
uint32_t crc(const uint8_t* p, std::size_t n, uint32_t c = 0xFFFFFFFFU) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t v = i;
      for (int k = 0; k < 8; ++k) v = (v & 1U) ? 0xEDB88320U ^ (v >> 1) : v >> 1;
      t[i] = v;
    }
    return t;
  }();
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFFU] ^ (c >> 8);
  return c;
}

// Most significant byte first, the order PNG uses: 1 becomes 0, 0, 0, 1.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers type and data but not the length, so its start is marked after the length
  // is written.
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFU);
}

}  // namespace

std::vector<uint8_t> encode_png(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> hdr;
  put32(hdr, static_cast<uint32_t>(width));
  put32(hdr, static_cast<uint32_t>(height));
  hdr.insert(hdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  chunk(out, "IHDR", hdr);

  // Scanlines with filter byte 0, wrapped in zlib stored blocks.
  std::vector<uint8_t> raw;
  auto row = static_cast<std::size_t>(width) * 4;
  raw.reserve((row + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    auto from = rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row);
    raw.insert(raw.end(), from, from + static_cast<std::ptrdiff_t>(row));
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  std::size_t pos = 0;
  // A stored block holds at most 65535 bytes, so 70000 bytes become blocks of 65535 and 4465, the
  // second flagged as last. Running the body first gives even empty data its final block.
  do {
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    // The length is repeated with its bits inverted, low byte first, as deflate requires for
    // stored blocks.
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < raw.size());
  // Adler-32 over the unwrapped scanlines, filter bytes included; it ends the zlib stream.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521U;
    b = (b + a) % 65521U;
  }
  put32(z, (b << 16) | a);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return false;
  std::vector<uint8_t> bytes = encode_png(width, height, rgba);
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace prowl
