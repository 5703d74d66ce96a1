#pragma once
// Where the game keeps what it writes for the user.
#include <filesystem>
#include <system_error>

namespace prowl {

// $XDG_DATA_HOME/prowl when that is an absolute path, else $HOME/.local/share/prowl (the home
// folder comes from the password database when HOME is unset or empty).
std::filesystem::path user_data_dir();

// Creates `dir` and its missing parents with mode 0700 (the player's data is nobody else's);
// folders that exist are left as they are. Sets `ec` when a folder cannot be made.
void create_private_dirs(const std::filesystem::path& dir, std::error_code& ec);

// user_data_dir() / "profile.db".
std::filesystem::path default_profile_path();

}  // namespace prowl
