#include <iostream>

#include "platform/log.h"

namespace prowl {

void memory_log::write(std::string_view line) {
  lines_.emplace_back(line);
  if (echo_) std::cerr << line << '\n';
}

}  // namespace prowl
