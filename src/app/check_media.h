#pragma once
// `prowl check` on the files the content draws and plays: each interface font loads and has a
// glyph for every letter a label shows in it, each sound file decodes and every sound a scene
// names is there, and the icon atlas loads.
#include <filesystem>
#include <string>
#include <vector>

namespace prowl {

void check_media(const std::filesystem::path& content, std::vector<std::string>& faults);

}  // namespace prowl
