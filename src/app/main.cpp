// The `prowl` command.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "app/cli_profile.h"
#include "app/headless.h"

int main(int argc, char** argv) {
  CLI::App app{"Prowl: a cheetah in the wild."};
  app.set_version_flag("--version", std::string("prowl ") + PROWL_VERSION);
  app.require_subcommand(0, 1);

  std::string profile_path;
  prowl::add_profile_commands(app, profile_path);

  prowl::headless_options run;
  bool headless = false;
  std::string script_file, profile_for_run, content_dir;
  CLI::App* run_cmd = app.add_subcommand("run", "Play the game from a script of input events");
  run_cmd
      ->add_flag("--headless", headless,
                 "No window: step fixed frames as fast as the machine allows")
      ->required();
  run_cmd->add_option("--script", script_file, "Script of commands, one a line")->required();
  run_cmd->add_option("--scene", run.scene, "Scene to start, by build index or name");
  run_cmd->add_option("--content", content_dir, "Content folder");
  run_cmd->add_option("--seed", run.run.seed, "Seed of the shared random generator");
  run_cmd->add_option("--clock", run.run.clock_ticks,
                      "Local clock at start, in 100 ns ticks since 0001-01-01");
  run_cmd->add_option("--frame-time", run.frame_time, "Seconds per frame")
      ->check(CLI::PositiveNumber);
  run_cmd->add_option("--dump", run.dump_file,
                      "Write dumps to this file instead of standard output");
  run_cmd->add_option("--profile", profile_for_run, "Profile file");

  CLI11_PARSE(app, argc, argv);

  if (*run_cmd) {
    run.run.profile = profile_for_run;
    run.run.content = content_dir;
    std::ifstream script(script_file);
    if (!script) {
      std::cerr << "prowl: cannot read the script " << script_file << "\n";
      return 1;
    }
    return prowl::run_headless(run, script, std::cout, std::cerr);
  }
  if (app.get_subcommands().empty()) {
    std::cout << app.help();
    return 0;
  }
  return 0;
}
