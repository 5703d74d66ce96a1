/*
 * Keeps log lines in a bounded list and, with echo_ set, prints them.
 */
#include <iostream>

#include "platform/bounded.h"
#include "platform/log.h"

namespace prowl {

void memory_log::write(std::string_view line) {
  append_bounded(lines_, std::string(line), max_lines);
  if (echo_) std::cerr << line << '\n';
}

}  // namespace prowl
