#pragma once
// `prowl art preview MODEL[,MODEL...] [--clip NAME] [--time S] [--coat NAME[,NAME...]]
// --out FILE.png`: draws models in the game's own renderer (the window library, offscreen).
#include <CLI/CLI.hpp>

namespace prowl {

// Registers `art`; its commands run inside parse() and end it with their exit status.
CLI::App* add_art_command(CLI::App& app);

}  // namespace prowl
