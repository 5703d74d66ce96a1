#pragma once
// A label drawn with a value's icon (a balance, a stat, a count) shows what the player has: the
// code that sets up its screen must write it, or the player reads the content's placeholder. The
// check plays each scene of the content for a returning player, presses through its screens and
// dialogs and the level's endings, and names every such label still showing what the content gave.
#include <filesystem>
#include <string>
#include <vector>

namespace prowl {

// One line per label: the scene file, its path, the placeholder and the presses that showed it.
std::vector<std::string> check_value_labels(const std::filesystem::path& content);

}  // namespace prowl
