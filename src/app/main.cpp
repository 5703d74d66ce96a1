// The `prowl` command.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/art_command.h"
#include "app/autoplay.h"
#include "app/balance.h"
#include "app/check.h"
#include "app/cli_profile.h"
#include "app/cli_status.h"
#include "app/headless.h"
#include "app/play.h"
#include "host/window_library.h"

namespace {

// Where the parser puts the options of `run`. An empty string means the option was not given. Some
// options are written straight into opt, so those left out keep the defaults of headless_options;
// run_script or run_replay copies the strings on.
struct run_args {
  prowl::headless_options opt;
  bool headless = false;
  std::string script, replay, profile, content;
};

// The options are bound to the fields of `a` by reference and filled in during the parse, so `a`
// must stay in place until then. The app owns the returned command; main keeps the pointer to ask
// whether `run` was given.
CLI::App* add_run_command(CLI::App& app, run_args& a) {
  CLI::App* run = app.add_subcommand("run", "Play the game from a script of input events");
  run->add_flag("--headless", a.headless,
                "No window: step fixed frames as fast as the machine allows")
      ->required();
  CLI::Option* script = run->add_option("--script", a.script, "Script of commands, one a line");
  CLI::Option* replay = run->add_option(
      "--replay", a.replay, "A session recorded by `prowl --record`, played again to its end");
  script->excludes(replay);
  // A recording brings its own start and frames.
  for (CLI::Option* o :
       {run->add_option("--scene", a.opt.scene, "Scene to start, by build index or name"),
        run->add_option("--seed", a.opt.run.seed, "Seed of the shared random generator"),
        run->add_option("--clock", a.opt.run.clock_ticks,
                        "Local clock at start, in 100 ns ticks since 0001-01-01")
            ->check(prowl::not_negative),
        run->add_option("--frame-time", a.opt.frame_time, "Seconds per frame")
            ->check(prowl::finite_number & CLI::PositiveNumber)})
    o->excludes(replay);
  // This option and the two after it may go with --replay: run_replay passes all three on.
  run->add_option("--content", a.content, "Content folder");
  run->add_option("--dump", a.opt.dump_file,
                  "Write dumps to this file instead of standard output (a replay: the state at "
                  "its end)");
  run->add_option("--profile", a.profile,
                  "Profile file (without one, the run's profile stays in memory)")
      ->check(prowl::profile_file);
  return run;
}

// Needs the window library although no window is asked for. The profile is passed on as given,
// even when empty, without the `:memory:` that run_script puts in.
int run_replay(run_args& a) {
  std::string why;
  const prowl::window_entry* win = prowl::window_library(why);
  if (!win) {
    std::cerr << "prowl: a replay runs the front end's input rules, in the window library: " << why
              << "\n";
    return 1;
  }
  prowl::replay_options o;
  o.file = a.replay;
  o.content = a.content;
  o.profile = a.profile;
  o.dump_file = a.opt.dump_file;
  return win->replay(o, std::cout, std::cerr);
}

// Hands over to the replay first, then requires a script. No script, or a folder in its place, is
// bad usage (2); a file that cannot be opened is a failure (1). The error_code form of
// is_directory reports a missing path as false instead of throwing, so that case reaches the open
// below and its message.
int run_script(run_args& a) {
  if (!a.replay.empty()) return run_replay(a);
  if (a.script.empty()) {
    std::cerr << "prowl: run needs --script FILE or --replay FILE\n";
    return 2;
  }
  // A test run never writes into the player's own profile or analytics.
  a.opt.run.profile = a.profile.empty() ? std::string(":memory:") : a.profile;
  a.opt.script_name = a.script;
  a.opt.run.content = a.content;
  // A folder opens as a stream that reads nothing: the run would pass on no script at all.
  if (std::error_code ec; std::filesystem::is_directory(a.script, ec)) {
    std::cerr << "prowl: the script " << a.script << " is a folder, not a script file\n";
    return 2;
  }
  std::ifstream script(a.script);
  if (!script) {
    std::cerr << "prowl: cannot read the script " << a.script << "\n";
    return 1;
  }
  return prowl::run_headless(a.opt, script, std::cout, std::cerr);
}

}  // namespace

// Declares every command and option first, then parses, then starts what was asked. The variables
// the options fill are locals of main, because the parser writes to them by reference and they are
// still read after the parse.
int main(int argc, char** argv) {
  CLI::App app{"Prowl: a cheetah in the wild."};
  app.footer(prowl::help_footer());
  app.set_version_flag("--version", std::string("prowl ") + PROWL_VERSION);
  // No command at all is allowed, since plain `prowl` plays in the window; two at once are
  // refused.
  app.require_subcommand(0, 1);

  // Commands that run inside parse() (they end it with their exit status).
  std::string profile_path;
  prowl::add_profile_commands(app, profile_path);
  prowl::add_check_command(app);
  prowl::add_autoplay_command(app);
  prowl::add_balance_command(app);
  prowl::add_art_command(app);

  // The window's own options, for `prowl` with no command.
  prowl::window_options window;
  std::string record, dump;
  app.add_option("--record", record,
                 "Write the session's inputs to this file as it plays (`prowl run --headless "
                 "--replay FILE` plays it again)");
  app.add_option("--dump", dump, "Write the state at the session's end to this file");

  // Commands that run after parsing.
  run_args run;
  CLI::App* run_cmd = add_run_command(app, run);

  // Tests whether there is a status, not its value: `--help` gives 0, and that still has to end
  // the program here.
  if (auto status = prowl::run_command_line(app, argc, argv, std::cout, std::cerr)) return *status;

  // A CLI::App converts to true when it was given on the command line.
  if (*run_cmd) return run_script(run);
  window.record = record;
  window.dump = dump;
  return prowl::play_default(window, std::cout, std::cerr);
}
