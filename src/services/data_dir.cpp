#include "services/data_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace prowl {
namespace {

std::filesystem::path env_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  return std::filesystem::path(value);
}

std::filesystem::path home_dir() {
  if (auto home = env_path("HOME"); !home.empty()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return std::filesystem::path(found->pw_dir);
  }
  // No home at all: keep the profile beside wherever the game was started.
  return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path user_data_dir() {
  // A relative XDG_DATA_HOME is ignored, as the base-directory convention says: it would move
  // the profile with the working directory.
  if (auto xdg = env_path("XDG_DATA_HOME"); !xdg.empty() && xdg.is_absolute()) {
    return xdg / "prowl";
  }
  return home_dir() / ".local" / "share" / "prowl";
}

void create_private_dirs(const std::filesystem::path& dir, std::error_code& ec) {
  ec.clear();
  if (dir.empty()) return;
  std::filesystem::path at;
  for (const auto& part : dir) {
    at /= part;
    // A folder already there is left as it is (and the browser's file system reports the root
    // as missing rather than existing when asked to make it).
    struct stat st{};
    if (::stat(at.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (::mkdir(at.c_str(), 0700) == 0 || errno == EEXIST) continue;
    ec = std::error_code(errno, std::generic_category());
    return;
  }
  if (!std::filesystem::is_directory(dir, ec) && !ec)
    ec = std::make_error_code(std::errc::not_a_directory);
}

std::filesystem::path default_profile_path() { return user_data_dir() / "profile.db"; }

}  // namespace prowl
