#pragma once
// Layout checks of a loaded scene's user interface, in every screen state its data can reach:
// each object that starts hidden shown on its own, and each pair of hidden overlays (dialogs,
// splashes, panels) shown together, all with the banner showing. Rectangles are in the
// 1920x1080 canvas.
#include <string>
#include <vector>

#include "engine/ui.h"

namespace prowl {

class scene;

// The size a text takes when it wraps at `wrap_width`. No font library is loaded headless, so
// this is a generous estimate of the interface font's advance and line height.
vec2 estimated_text_size(const std::string& text, float font_size, float wrap_width);

// One line per fault, each starting with `label` and the object's path.
std::vector<std::string> check_layout(const scene& s, const std::string& label);

}  // namespace prowl
