#pragma once
// The interface's paint list worked out on the CPU alone (no GL), with the shipped fonts and no
// pointer: what the painter builds before it hands anything to GL.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "frontend/ui_paint.h"
#include "screen/ui_fonts.h"

namespace prowl::bench {

struct paint_list {
  std::string why;  // a face that did not load (its texts then measure 0)
  interface_fonts fonts = interface_fonts::load(interface_fonts::folder_for({}), why);
  ui_pointer_state pointer;
  ui_motion motion;
  std::vector<paint_cmd> list;

  void make(const engine& eng) { paint_scene(eng, fonts, pointer, motion, list); }
};

}  // namespace prowl::bench
