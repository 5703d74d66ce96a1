#pragma once
// A glTF binary taken apart into its JSON and its binary chunk and put together again, so a test
// can damage one part of a real model or build a small one from scratch.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace prowl::testing {

struct glb_file {
  nlohmann::json doc;
  std::vector<unsigned char> bin;

  static glb_file read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](std::size_t at) {
      uint32_t v = 0;
      std::memcpy(&v, &b[at], 4);
      return v;
    };
    glb_file g;
    const uint32_t json_len = u32(12);
    g.doc = nlohmann::json::parse(b.begin() + 20, b.begin() + 20 + json_len);
    const std::size_t bin_at = 20 + json_len;
    if (bin_at + 8 <= b.size())
      g.bin.assign(b.begin() + static_cast<std::ptrdiff_t>(bin_at + 8),
                   b.begin() + static_cast<std::ptrdiff_t>(bin_at + 8 + u32(bin_at)));
    return g;
  }

  // The file's bytes; `json_text` replaces the JSON chunk as written (for text no library
  // would write, such as nesting 100,000 deep).
  std::vector<unsigned char> bytes(const std::string& json_text = {}) const {
    std::string j = json_text.empty() ? doc.dump() : json_text;
    while (j.size() % 4) j += ' ';
    std::vector<unsigned char> b = bin;
    while (b.size() % 4) b.push_back(0);
    std::vector<unsigned char> out;
    auto put32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    put32(2);
    put32(static_cast<uint32_t>(12 + 8 + j.size() + (b.empty() ? 0 : 8 + b.size())));
    put32(static_cast<uint32_t>(j.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), j.begin(), j.end());
    if (!b.empty()) {
      put32(static_cast<uint32_t>(b.size()));
      out.insert(out.end(), {'B', 'I', 'N', 0});
      out.insert(out.end(), b.begin(), b.end());
    }
    return out;
  }

  void write(const std::filesystem::path& p, const std::string& json_text = {}) const {
    const auto b = bytes(json_text);
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
};

}  // namespace prowl::testing
