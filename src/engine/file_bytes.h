#pragma once
// The whole of a file in memory: fonts, icons, sounds and content JSON are read this one way.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace prowl {

// Every byte of `file` (std::string or std::vector<unsigned char>); nullopt when it cannot be
// opened or a read fails part-way (a folder, a device error), never a silently short copy.
template <class Bytes = std::vector<unsigned char>>
std::optional<Bytes> read_file_bytes(const std::filesystem::path& file) {
  // Some file systems (the browser's) open a folder and read it as empty.
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes out;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    const auto* first = reinterpret_cast<const typename Bytes::value_type*>(chunk);
    out.insert(out.end(), first, first + in.gcount());
  }
  if (in.bad()) return std::nullopt;
  return out;
}

}  // namespace prowl
