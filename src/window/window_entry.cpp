// The window library's one exported entry, looked up by name when `prowl` loads it.
#include "frontend/session_record.h"
#include "window/art_preview.h"
#include "window/window.h"

namespace prowl {

const window_entry* linked_window_entry() {
  static const window_entry entry{&run_window, &write_screenshot, &run_art_preview, &run_replay};
  return &entry;
}

namespace {
// A program that links this code (tests, benchmarks) uses it without loading the library.
[[maybe_unused]] const bool provided = (provide_window_entry(linked_window_entry()), true);
}  // namespace

}  // namespace prowl

extern "C" __attribute__((visibility("default"))) const prowl::window_entry* prowl_window_entry() {
  return prowl::linked_window_entry();
}
