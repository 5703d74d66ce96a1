/*
 * Turns a command line into an exit status, or into no status when the caller still has work to
 * do. Command words are compared with the known subcommands before CLI11 parses anything, so a
 * mistyped one gets a suggestion from nearest_name. After that, parsing ends by exception for
 * help, version, errors and commands that have already run, and each is mapped to a status. The
 * validators and the help footer are shared pieces for building the options and help text.
 */
#include "app/cli_status.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>

#include "engine/text_escape.h"
#include "host/key_help.h"

namespace prowl {

namespace {

// Letters to add, drop, change or swap to turn a into b.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // d[i][j] is the cost of turning the first i letters of a into the first j of b; the answer is
  // the last cell.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two neighbouring letters swapped count as one step: "hsow" to "show" costs 1 here, where
      // changes alone would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

std::vector<std::string> command_names(const CLI::App& app) {
  std::vector<std::string> out;
  // With a filter CLI11 lists the subcommands that are defined; without one it lists those already
  // parsed, and nothing is parsed yet.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    out.push_back(sub->get_name());
  return out;
}

// The first word that names no command of `app`, with the commands it was given under.
bool unknown_command(const CLI::App& app, int argc, char** argv, std::string& prefix,
                     std::string& word, std::vector<std::string>& names) {
  const CLI::App* at = &app;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.empty() || a[0] == '-') return false;  // options end the command words
    names = command_names(*at);
    if (names.empty()) return false;  // a command's own arguments
    auto found = std::find(names.begin(), names.end(), a);
    if (found == names.end()) {
      word = a;
      return true;
    }
    // For "profile gte" the prefix is "profile " and the word "gte", so the message can repeat the
    // whole command.
    prefix += a + " ";
    at = at->get_subcommand(a);
  }
  return false;
}

}  // namespace

// In these validators an empty result accepts the text, and anything else is the error message.
const CLI::Validator profile_file(
    [](std::string& text) -> std::string {
      return text.empty() ? "needs a file name (leave the option out for the default)" : "";
    },
    "FILE", "profile file");

const CLI::Validator finite_number(
    [](std::string& text) -> std::string {
      double v = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      // The end test refuses "12px", where only the front is a number; isfinite refuses "inf" and
      // "nan", which from_chars reads.
      if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return "takes a finite number, not '" + text + "'";
      return "";
    },
    "NUMBER", "finite number");

const CLI::Validator not_negative(
    [](std::string& text) -> std::string {
      // Looks at the first character alone, so "-0" is refused too.
      if (!text.empty() && text[0] == '-') return "takes a number of 0 or more, not '" + text + "'";
      return "";
    },
    "", "not negative");

// Returns an empty string when no name is close enough.
std::string nearest_name(std::string_view typed, const std::vector<std::string>& names) {
  std::string best;
  std::size_t best_d = 0;
  for (const std::string& n : names) {
    // The start of a name counts as one step, so "prof" finds "profile" although three letters are
    // missing. Empty input starts every name and is kept out of this shortcut.
    std::size_t d = n.rfind(typed, 0) == 0 && !typed.empty() ? 1 : edit_distance(typed, n);
    // The limit is 1 step for names of up to three letters and 2 for longer ones. On a tie the
    // earlier name stays.
    if (d <= std::max<std::size_t>(1, std::min<std::size_t>(2, n.size() / 2)) &&
        (best.empty() || d < best_d)) {
      best = n;
      best_d = d;
    }
  }
  return best;
}

std::string help_footer() {
  std::ostringstream s;
  s << "With no command, prowl plays the game in a window (or, where no display can be opened,\n"
       "says so and plays the autoplay of levels 1 to 3). Keys in the window:\n";
  for (const auto& [keys, action] : key_help())
    s << "  " << keys << std::string(18 - std::min<std::size_t>(17, keys.size()), ' ') << action
      << "\n";
  s << "\nExit status (every command):\n"
       "  0  done\n"
       "  1  failed (the game or a check found a fault, a file could not be used)\n"
       "  2  bad usage or input (unknown command or option, bad value)\n"
       "  3  script error (run --script: FILE:LINE names the line)\n"
       "\nContent: the folder named by PROWL_CONTENT when set, else the one installed beside the\n"
       "binary (../share/prowl/content from it).";
  return s.str();
}

// A returned status means the process is finished; an empty result means parsing succeeded and no
// command ended it.
std::optional<int> run_command_line(CLI::App& app, int argc, char** argv, std::ostream& out,
                                    std::ostream& err) {
  std::string prefix, word;
  std::vector<std::string> names;
  if (unknown_command(app, argc, argv, prefix, word, names)) {
    err << "prowl: unknown command '" << error_line(prefix + word) << "'";
    if (std::string near = nearest_name(word, names); !near.empty())
      err << "; did you mean '" << prefix << near << "'?";
    err << " (prowl --help lists the commands)\n";
    return exit_status::bad_usage;
  }
  // The help, version and runtime exceptions all derive from ParseError, so its handler must come
  // last or it would report them as bad usage.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    app.exit(e, out, err);
    return exit_status::done;
  } catch (const CLI::CallForAllHelp& e) {
    app.exit(e, out, err);
    return exit_status::done;
  } catch (const CLI::CallForVersion& e) {
    app.exit(e, out, err);
    return exit_status::done;
  } catch (const CLI::RuntimeError& e) {
    return e.get_exit_code();  // a command ran and ended with its status
  } catch (const CLI::ParseError& e) {
    err << "prowl: " << error_line(e.what()) << " (prowl --help)\n";
    return exit_status::bad_usage;
  }
  return std::nullopt;  // parsed: the caller runs what was asked
}

}  // namespace prowl
