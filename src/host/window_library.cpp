/*
 * Finds the window code, either handed in beforehand or loaded from a shared library near the
 * binary. Both ways fill the same slot, which is checked first, so once an entry is there no
 * search runs. A failed search or load returns null with the reason in why.
 */
#include "host/window_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace prowl {

namespace {

// Returns a reference to the static pointer, so callers can assign through it as well as read it.
const window_entry*& provided() {
  static const window_entry* entry = nullptr;
  return entry;
}

}  // namespace

void provide_window_entry(const window_entry* entry) { provided() = entry; }

const window_entry* window_library(std::string& why) {
  if (provided()) return provided();
  std::filesystem::path dir = binary_dir();
  if (dir.empty()) {
    why = "cannot find where the prowl binary is";
    return nullptr;
  }
  std::vector<std::filesystem::path> candidates = {
      dir / window_library_file, dir / ".." / "lib" / "prowl" / window_library_file};
  std::string tried;
  // The first candidate that exists decides: if it fails to load, the next is not tried.
  for (const auto& path : candidates) {
    if (!std::filesystem::exists(path)) {
      tried += (tried.empty() ? "" : ", ") + path.lexically_normal().string();
      continue;
    }
    // Kept loaded to the end of the process: the GL driver it brings in is not unloaded safely.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!lib) {
      const char* e = dlerror();
      why = "cannot load the window library: " + std::string(e ? e : path.string());
      return nullptr;
    }
    using entry_fn = const window_entry* (*)();
    auto fn = reinterpret_cast<entry_fn>(dlsym(lib, window_entry_symbol));
    if (!fn) {
      why = "the window library " + path.string() + " has no entry";
      return nullptr;
    }
    provided() = fn();
    return provided();
  }
  why = "the window library is not installed (looked for " + tried + ")";
  return nullptr;
}

}  // namespace prowl
