#pragma once
// The whole of a file in memory: fonts, icons, sounds and content JSON are read this one way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace prowl {

// The largest file of each kind read whole: far above anything shipped (a scene is about 100 KB,
// a theme 800 KB), so a wrong or damaged file is refused by its size before any byte is read.
inline constexpr std::size_t max_json_file_bytes = 16u << 20;
inline constexpr std::size_t max_model_file_bytes = 16u << 20;
inline constexpr std::size_t max_font_file_bytes = 16u << 20;
inline constexpr std::size_t max_sound_file_bytes = 32u << 20;
inline constexpr std::size_t max_image_file_bytes = 16u << 20;

// "is larger than 16 MB", for the line that refuses a file.
inline std::string larger_than_text(std::size_t max_bytes) {
  return "is larger than " + std::to_string(max_bytes >> 20) + " MB";
}

// Every byte of `file` (std::string or std::vector<unsigned char>); nullopt when it cannot be
// opened, a read fails part-way (a folder, a device error), never a silently short copy, or it
// holds more than `max_bytes` (then `*too_large` is set, when given). Content is read with the
// limit of its kind.
template <class Bytes = std::vector<unsigned char>>
std::optional<Bytes> read_file_bytes(const std::filesystem::path& file,
                                     std::size_t max_bytes = SIZE_MAX, bool* too_large = nullptr) {
  if (too_large) *too_large = false;
  // One open and one status of the open file, then reads straight into place: a scene load
  // reads a few dozen files.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct closer {
    int fd;
    ~closer() { ::close(fd); }
  } closing{fd};
  struct stat st {};
  // Some file systems (the browser's) open a folder and read it as empty.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  auto refuse_size = [&] {
    if (too_large) *too_large = true;
    return std::nullopt;
  };
  if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > max_bytes) return refuse_size();
  Bytes out;
  // The size only sizes the first read: a file that changes meanwhile, or one that says 0 (a
  // special file), is read until a read gives nothing.
  std::size_t used = 0;
  std::size_t room =
      st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : std::size_t{1} << 16;
  // One byte past the limit is enough to know a file that grew (or a special file) is too large.
  room = std::min(room, max_bytes == SIZE_MAX ? max_bytes : max_bytes + 1);
  for (;;) {
    out.resize(used + room);
    const ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + used, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
    if (used > max_bytes) return refuse_size();
    room = std::min(std::size_t{1} << 16, max_bytes == SIZE_MAX ? max_bytes : max_bytes - used + 1);
  }
  out.resize(used);
  return out;
}

}  // namespace prowl
