#pragma once
// The whole of a file in memory: fonts, icons, sounds and content JSON are read this one way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  Bytes out;
  // The size only sizes the first read: a file that changes meanwhile, or one that says 0 (a
  // special file), is read until a read gives nothing.
  std::size_t used = 0;
  std::size_t room =
      st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : std::size_t{1} << 16;
  for (;;) {
    out.resize(used + room);
    const ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + used, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
    room = std::size_t{1} << 16;
  }
  out.resize(used);
  return out;
}

}  // namespace prowl
