#pragma once
// The window's keys as the help lists them, for the help overlay and `prowl --help` alike.
#include <string>
#include <utility>
#include <vector>

namespace prowl {

// Key and action, one line each.
const std::vector<std::pair<std::string, std::string>>& key_help();

}  // namespace prowl
