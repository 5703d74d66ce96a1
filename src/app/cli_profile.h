#pragma once
// `prowl profile show|get|set`: look at and edit the saved profile from a shell.
//
// Wiring in main:
//
//   CLI::App app{"prowl"};
//   std::string profile_path;  // --profile PATH; empty means default_profile_path()
//   prowl::add_profile_commands(app, profile_path);
//   CLI11_PARSE(app, argc, argv);
//
// When `profile ...` was given, parse() runs the command and throws CLI::RuntimeError carrying
// its exit status (also for 0), so CLI11_PARSE returns that status from main and prints nothing
// more. Tests and other callers can run a command directly with run_profile_command.
//
// A running game keeps its own copy in memory: change the profile while the game is closed, or
// the game's next save of that key wins.
//
// Exit status: 0 done; 1 the profile file could not be opened or saved; 2 unknown key, a value
// that does not fit the key's type or range, or a profile path that is a folder or a device
// (one line on stderr, nothing changed).
#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>

namespace prowl {

enum class profile_action { show, get, set };

struct profile_request {
  profile_action action = profile_action::show;
  std::string path;   // empty: default_profile_path()
  std::string key;    // get, set
  std::string value;  // set
};

// show: every catalogue key as KEY<TAB>TYPE<TAB>VALUE, with <TAB>(default) when it is not stored,
//       then any stored key the catalogue does not know;
// get:  the value the game would read (a stored value outside the key's range reads as the
//       nearest one inside);
// set:  parses VALUE by the key's type (int: 32-bit signed decimal; float: finite decimal; string:
//       as is, except that the time stamps take unsigned decimal digits) and commits it.
int run_profile_command(const profile_request& request, std::ostream& out, std::ostream& err);

// Adds the `profile` subcommand with `show`, `get KEY` and `set KEY VALUE`; each takes
// `--profile PATH`, stored in `profile_path_option_target`, which must outlive `app`.
void add_profile_commands(CLI::App& app, std::string& profile_path_option_target);

}  // namespace prowl
