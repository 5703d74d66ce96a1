// The unit suite under node has no GL: the headless runner's screenshot command says so.
#include <string>

namespace prowl {

class engine;

bool write_screenshot(const engine&, const std::string& path, std::string& why) {
  why = "no GL context to draw " + path + " in this build";
  return false;
}

}  // namespace prowl
