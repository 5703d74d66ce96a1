/*
 * Holds the key list as a fixed table of key and action pairs.
 */
#include "host/key_help.h"

namespace prowl {

const std::vector<std::pair<std::string, std::string>>& key_help() {
  // Built on the first call and returned by reference, so the lines keep this order.
  static const std::vector<std::pair<std::string, std::string>> lines = {
      {"Arrows / WASD", "run; in menus, move between buttons"},
      {"Space / E", "pick"},
      {"1 to 5", "skills"},
      {"Enter", "the button with the ring, else the dialog's default"},
      {"Esc", "back, pause in play, quit at the menu"},
      {"F11 / Alt+Enter", "full screen"},
      {"F1 / ?", "this help"},
  };
  return lines;
}

}  // namespace prowl
