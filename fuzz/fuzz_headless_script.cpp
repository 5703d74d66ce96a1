// Runs bytes as a headless script with a profile in memory, on the small test content or (when the
// first byte is odd) on the shipped content with its menu and levels. Lines that would only take
// long (frames or waits of more than 120, yet inside the runner's bounds) or write files are left
// out; counts past the bounds stay in, as they must end in a script error at once. Everything
// must end in a status, never a crash.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/headless.h"

namespace {

bool slow_or_writing(const std::string& line) {
  std::istringstream words(line);
  std::string cmd, arg;
  words >> cmd >> arg;
  if (cmd == "screenshot") return true;
  if (cmd == "dump" && !arg.empty()) return true;
  if (cmd == "frames" || cmd == "wait") {
    double v = 0;
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), v);
    if (ec != std::errc()) return false;  // not a number: a script error
    // Past the runner's bounds: refused at once. Inside them but long: left out.
    const double most = cmd == "frames" ? static_cast<double>(prowl::max_script_frames)
                                        : static_cast<double>(prowl::max_script_frames) / 60;
    return v > 120 && v <= most;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string script;
  for (std::string line; std::getline(in, line);)
    if (!slow_or_writing(line)) script += line + "\n";
  prowl::headless_options opt;
  opt.run.content = size > 0 && (data[0] & 1) ? PROWL_FUZZ_SHIPPED_CONTENT : PROWL_FUZZ_CONTENT;
  opt.run.profile = ":memory:";
  opt.run.seed = 3;
  opt.run.clock_ticks = 638000000000000000ULL;
  std::istringstream lines(script);
  std::ostringstream out, err;
  prowl::run_headless(opt, lines, out, err);
  return 0;
}
