#pragma once
// Layout checks of a loaded scene's user interface, in every screen state its data can reach:
// each object that starts hidden shown on its own, and each pair of hidden overlays (dialogs,
// splashes, panels) shown together, all with the banner showing, on the canvas of each of the
// screen shapes below.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui.h"

namespace prowl {

class scene;

// A desktop's or a phone's 16:9, a phone's 19.5:9 and a tablet's 4:3.
struct screen_shape {
  int width, height;
};
inline constexpr screen_shape checked_screens[] = {{1920, 1080}, {2340, 1080}, {1920, 1440}};

// The size a text takes when it wraps at `wrap_width`, from an average advance and line height.
vec2 estimated_text_size(const std::string& text, float font_size, float wrap_width);

// The size a text takes in the shipped face the painter sets it in (the content folder's fonts,
// else the build's), wrapping at `wrap_width`; the estimate when neither face can be read.
vec2 shipped_text_size(const std::filesystem::path& content_dir, const std::string& text,
                       float font_size, float wrap_width);

// One line per fault, each starting with `label` and the object's path and ending with the
// screens it shows on. The engine's canvas is as it was afterwards.
std::vector<std::string> check_layout(const scene& s, const std::string& label);

}  // namespace prowl
