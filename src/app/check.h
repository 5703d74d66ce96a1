#pragma once
// `prowl check [--content DIR]`: loads both scenes and every prefab and reports each fault of the
// content on a line of its own: fields and references that do not load, bindings, scheduled calls
// and animation events that name no operation, level roots that lack a child the level rules
// address, prefabs without the child layout their component expects, target groups that cannot
// be met or that a level meets by accident, lock overlays that do not cover their buttons, and
// animal kinds of the catalogue that lack their prefab, model, icon or sounds.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>
#include <vector>

namespace prowl {

// Every fault of the content folder, one line each; empty when the content is sound.
std::vector<std::string> check_content(const std::filesystem::path& content);

// Registers `check`; it runs inside parse() and ends it with its exit status (0 sound, 1 faults).
CLI::App* add_check_command(CLI::App& app);

}  // namespace prowl
