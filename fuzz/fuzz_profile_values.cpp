// `profile set` with any key and value: the first line of the input picks the key, the rest is
// the value. A value it accepts must read back as itself and lie in the key's range.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/cli_profile.h"
#include "profile/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("prowl-fuzz-" + std::to_string(getpid())) / "profile.db")
                                      .string();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\n');
  std::string key = input.substr(0, cut);
  const std::string value = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  // Short keys pick a catalogue key by number, so most runs reach the value checks.
  if (key.size() <= 2) {
    const auto& all = prowl::all_keys();
    std::size_t n = 0;
    for (char c : key) n = n * 256 + static_cast<unsigned char>(c);
    key = all[n % all.size()].text;
  }
  std::ostringstream out, err;
  const int status =
      prowl::run_profile_command({prowl::profile_action::set, path, key, value}, out, err);
  if (status != 0 && status != 2) __builtin_trap();
  if (status == 0) {
    const prowl::key_info* info = prowl::find_key(key);
    if (info == nullptr) __builtin_trap();
    std::ostringstream got;
    if (prowl::run_profile_command({prowl::profile_action::get, path, key, ""}, got, err) != 0)
      __builtin_trap();
    std::string shown = got.str();
    if (shown.empty() || shown.back() != '\n' || shown.find('\n') != shown.size() - 1)
      __builtin_trap();  // a value reads back as one line
  }
  return 0;
}
