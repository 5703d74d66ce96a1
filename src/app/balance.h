#pragma once
// `prowl balance [--seeds N] [--levels A-B] [--player MODEL...] [--json]`: every level played
// from a profile that stands at it, by each player model and seed, on all cores; one table of
// how hard each level is, checked against the target bands of the content's balance.json.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/player_model.h"
#include "profile/counts.h"

namespace prowl {

struct balance_options {
  int seeds = 10;
  int first = 1, last = counts::levels;
  std::vector<const player_model*> players;  // empty: every model
  bool json = false;
  bool progress = false;          // draw a progress bar on `err`
  int workers = 0;                // 0: one per core
  std::filesystem::path content;  // empty: the installed content
};

// One level as one model played it over the seeds.
struct level_report {
  int level = 0;
  std::string player;
  int runs = 0, wins_first_try = 0;
  double median_time_s = 0;        // of every try, won or lost
  double time_spread = 0;          // (longest - shortest) / median
  double median_health_left = -1;  // share of full health at a win; -1 without a win
  double hits_taken = 0;           // blows a try, on average
};

// Plays and reports. Returns 0 when every level played lies within its bands, 1 when any lies
// outside (each is named on `err`) or a try could not run, 2 for a bands file that is missing or
// malformed.
int run_balance(const balance_options& opt, std::ostream& out, std::ostream& err,
                std::vector<level_report>* reports = nullptr);

CLI::App* add_balance_command(CLI::App& app);

}  // namespace prowl
