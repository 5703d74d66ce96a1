#pragma once
// The state of a running game as the headless runner's `dump` writes it: the frame, the scene,
// the profile, every object, the log, analytics, ads, links and sounds. A replay and the window
// it was recorded in write the same dump for the same state.
#include <nlohmann/json.hpp>
#include <string>

#include "host/runtime.h"

namespace prowl {

nlohmann::json dump_state(runtime& rt);
// The dump as the runner writes it: indented JSON and a newline.
std::string dump_text(runtime& rt);

}  // namespace prowl
