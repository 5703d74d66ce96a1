#pragma once
// One table of exit statuses for every command, the help's closing text, and the nearest command
// to a mistyped one.
#include <CLI/CLI.hpp>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prowl {

namespace exit_status {
inline constexpr int done = 0;
inline constexpr int failed = 1;
inline constexpr int bad_usage = 2;  // bad usage or input
inline constexpr int script_error = 3;
}  // namespace exit_status

// What `prowl --help` ends with: no command plays in a window, the keys, the exit statuses and
// where the content is found.
std::string help_footer();

// The name closest to a mistyped one (a letter or two off, or the start of it); empty when none
// is close.
std::string nearest_name(std::string_view typed, const std::vector<std::string>& names);

// Checks of option values shared by every command: a profile path names a file (an empty one
// would mean the default profile to one command and a memory one to another), a number is
// finite, a count is not negative.
extern const CLI::Validator profile_file;
extern const CLI::Validator finite_number;
extern const CLI::Validator not_negative;

// Parses and runs the command line, mapping every outcome of the argument library to the table:
// help and version 0, a command's own status, and any usage fault 2 with one line naming it (an
// unknown command with the nearest one). Empty when parsed with no command run yet: the caller
// runs what was asked.
std::optional<int> run_command_line(CLI::App& app, int argc, char** argv, std::ostream& out,
                                    std::ostream& err);

}  // namespace prowl
