#pragma once
// The whole game on a fresh profile file in a folder of its own under the temp folder (removed
// afterwards), for the benchmarks that play the shipped content.
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "host/runtime.h"

namespace prowl::bench {

struct temp_runtime {
  std::filesystem::path dir;
  std::unique_ptr<runtime> rt;
  std::string why;  // set (and rt null) when the game could not be set up

  // `set_up` runs on the new runtime (profile keys, the first scene, frames); what it throws
  // becomes `why`.
  template <class SetUp>
  temp_runtime(const char* folder, SetUp&& set_up)
      : dir(std::filesystem::temp_directory_path() / folder) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    runtime_options ro;
    ro.profile = dir / "profile.db";
    try {
      rt = std::make_unique<runtime>(ro);
      set_up(*rt);
    } catch (const std::exception& e) {
      why = e.what();
      rt.reset();
    }
  }
  ~temp_runtime() {
    rt.reset();
    std::filesystem::remove_all(dir);
  }
  temp_runtime(const temp_runtime&) = delete;
  temp_runtime& operator=(const temp_runtime&) = delete;
};

}  // namespace prowl::bench
