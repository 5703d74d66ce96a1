#pragma once
// Where the game keeps what it writes for the user.
#include <filesystem>

namespace prowl {

// $XDG_DATA_HOME/prowl when that is an absolute path, else $HOME/.local/share/prowl (the home
// folder comes from the password database when HOME is unset or empty).
std::filesystem::path user_data_dir();

// user_data_dir() / "profile.db".
std::filesystem::path default_profile_path();

}  // namespace prowl
