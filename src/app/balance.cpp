/*
 * Plays a grid of game trials (levels by player models by seeds), boils them down to one report
 * per level and model, and checks those against the limits in the content folder's balance.json.
 * run_balance() drives it: it reads and validates the limits, builds the job list, and has
 * play_all() fork workers that send each result back as a text line on a pipe. summarise() then
 * reduces the tries to medians and averages, and check_bands() counts the values that lie outside.
 * The job index ties it together, since job `i` fills `results[i]` whatever order the workers
 * finish in. bands_problem() has to pass before check_bands() runs, because the latter reads the
 * JSON without checking its types again.
 */
#include "app/balance.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/autoplay.h"
#include "gameplay/level_rules.h"
#include "host/runtime.h"

namespace prowl {

namespace {

// One try to play. `player` is borrowed and must not be null: play_all() also reads its name when
// the job brings no result.
struct job {
  int level;
  const player_model* player;
  uint64_t seed;
};

// One try's result as a worker sends it: a line of text on its pipe.
std::string encode(std::size_t index, const trial_result& r) {
  // Only the numbers go into this fixed buffer. The error text is appended to the string
  // afterwards, so its length is not limited.
  char line[256];
  // The index leads because workers finish out of order. Job 4 won in 81.25 s with 62 % health and
  // 3 hits gives "4 1 0 81.2500 0.62000 3 ".
  std::snprintf(line, sizeof line, "%zu %d %d %.4f %.5f %d ", index, r.won ? 1 : 0,
                r.timed_out ? 1 : 0, r.seconds, static_cast<double>(r.health_left), r.hits);
  std::string s = line;
  // A newline ends the record, so one inside the message would split it into two lines; it becomes
  // a space.
  for (char c : r.error) s += c == '\n' ? ' ' : c;
  return s + "\n";
}

// Reads back what encode() wrote, without the newline. False means a number was missing or
// malformed, and the outputs may then be partly filled.
bool decode(const std::string& line, std::size_t& index, trial_result& r) {
  std::istringstream in(line);
  int won = 0, timed_out = 0;
  if (!(in >> index >> won >> timed_out >> r.seconds >> r.health_left >> r.hits)) return false;
  r.won = won != 0;
  r.timed_out = timed_out != 0;
  // The error comes last because it may hold spaces, so the rest of the line is taken whole. A
  // successful try has nothing here and leaves the string empty.
  std::getline(in >> std::ws, r.error);
  return true;
}

// write() may take only part of the data, so this loops from where the last call stopped. A
// signal's interruption is retried; any other error gives false, on which the worker stops
// playing.
bool write_all(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void draw_progress(std::ostream& err, std::size_t done, std::size_t total) {
  constexpr int width = 40;
  // Multiplies before dividing to keep the integer fraction: 3 of 8 done gives 3 * 40 / 8 = 15
  // marks. With no jobs the bar is full, which also avoids dividing by zero.
  const int filled = total ? static_cast<int>(done * width / total) : width;
  // The carriage return moves back to the line's start, so each call draws over the previous bar.
  err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
      << std::string(static_cast<std::size_t>(width - filled), ' ') << "] " << done << "/" << total
      << std::flush;
}

// Plays every job in worker processes (the game keeps per-process state, so each worker is its
// own process), the jobs dealt round-robin; results come back in job order.
bool play_all(const std::vector<job>& jobs, const balance_options& opt, int workers,
              std::vector<trial_result>& results, std::ostream& err) {
  // Returns false when a job has no result, after naming the first such job. `results` has a slot
  // per job from the start, and `got` tells a filled slot from a default one.
  results.assign(jobs.size(), {});
  std::vector<bool> got(jobs.size(), false);
  // No more workers than jobs, and at least one even when there are no jobs.
  workers = std::max(1, std::min<int>(workers, static_cast<int>(jobs.size())));
  // The parent's record of one child. `fd` is the read end of its pipe, and `buffer` holds text
  // received but not yet ended by a newline.
  struct worker {
    pid_t pid;
    int fd;
    std::string buffer;
  };
  std::vector<worker> pool;
  // Shared by the workers and by the fallback in this process. Frame time and time limit keep the
  // defaults of `trial_options`.
  const auto play_job = [&](std::size_t i) {
    trial_options t;
    t.level = jobs[i].level;
    t.player = jobs[i].player;
    t.seed = jobs[i].seed;
    t.content = opt.content;
    return play_trial(t);
  };
  // A child starts with a copy of any unflushed output and could print it a second time, so the
  // streams are emptied before the first fork.
  std::cout.flush();
  err.flush();
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (::pipe(fds) != 0) {
      err << "balance: cannot open a pipe: " << std::strerror(errno) << "\n";
      // If this happens before any worker has started, the pool stays empty and the loop further
      // down plays the jobs here.
      break;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
      // Where no process can be started (the browser build's runtime), this one plays them all.
      if (pool.empty())
        err << "balance: no worker processes (" << std::strerror(errno)
            << "); playing every trial in this process\n";
      ::close(fds[0]);
      ::close(fds[1]);
      break;
    }
    if (pid == 0) {
      ::close(fds[0]);
      // The child inherited the parent's read ends of the earlier workers' pipes. Closing them
      // leaves the parent as the sole reader of those pipes.
      for (const worker& other : pool) ::close(other.fd);
      bool ok = true;
      // Worker `w` starts at job `w` and steps by the number of workers: with 3 workers and 10
      // jobs, worker 1 plays 1, 4 and 7. Every job thus belongs to one worker, with no
      // coordination needed.
      for (std::size_t i = static_cast<std::size_t>(w); i < jobs.size() && ok;
           i += static_cast<std::size_t>(workers)) {
        // Each result is sent as soon as it is known, so the parent's progress moves and earlier
        // results survive if this worker dies later.
        ok = write_all(fds[1], encode(i, play_job(i)));
      }
      ::close(fds[1]);
      // Leaves without running the exit handlers and static destructors copied from the parent. It
      // also keeps the child from returning into the parent's code.
      std::_Exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    // The parent has closed its write end by now. Were it still open here, or inherited by the
    // next child, reading this pipe would not reach end-of-file when the worker exits.
    pool.push_back({pid, fds[0], {}});
  }
  std::size_t done = 0;
  if (opt.progress) draw_progress(err, 0, jobs.size());
  // Runs only when no worker was started, and fills the result slots directly without going
  // through text.
  for (std::size_t i = 0; pool.empty() && i < jobs.size(); ++i) {
    results[i] = play_job(i);
    got[i] = true;
    if (opt.progress) draw_progress(err, ++done, jobs.size());
  }
  std::vector<pollfd> open;
  for (const worker& w : pool) open.push_back({w.fd, POLLIN, 0});
  // One entry per pipe still open; the loop ends when every worker has closed its end. Waiting on
  // all of them at once keeps a slow worker from holding up the others.
  while (!open.empty()) {
    if (::poll(open.data(), open.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t k = 0; k < open.size();) {
      // A hang-up counts as readable too: the last lines may still be in the pipe, and read()
      // returns 0 only once they are drained.
      if (!(open[k].revents & (POLLIN | POLLHUP | POLLERR))) {
        ++k;
        continue;
      }
      // `open` shrinks as workers finish while `pool` does not, so the positions drift apart and
      // the descriptor has to identify the worker.
      worker& w = *std::find_if(pool.begin(), pool.end(),
                                [&](const worker& x) { return x.fd == open[k].fd; });
      char chunk[4096];
      ssize_t n = ::read(w.fd, chunk, sizeof chunk);
      // `k` stays put, so the same pipe is read again at once.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(w.fd);
        // The next entry slides into position `k`, which is why `k` is not advanced here.
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
        continue;
      }
      w.buffer.append(chunk, static_cast<std::size_t>(n));
      // A read can end in the middle of a line or bring several. Each complete line is taken out,
      // and the remainder waits for the next chunk.
      for (std::size_t nl; (nl = w.buffer.find('\n')) != std::string::npos;) {
        std::size_t index = 0;
        trial_result r;
        // Malformed lines, indexes out of range and repeats are dropped, so `done` counts distinct
        // jobs and cannot pass the total.
        if (decode(w.buffer.substr(0, nl), index, r) && index < jobs.size() && !got[index]) {
          results[index] = r;
          got[index] = true;
          ++done;
        }
        w.buffer.erase(0, nl + 1);
      }
      if (opt.progress) draw_progress(err, done, jobs.size());
      ++k;
    }
  }
  // Reaps the children once the reading is over. Their exit status is not needed, since `got`
  // shows which jobs are missing.
  for (const worker& w : pool) ::waitpid(w.pid, nullptr, 0);
  // Blanks the progress line so the text that follows does not run into leftovers of the bar.
  if (opt.progress) err << "\r" << std::string(60, ' ') << "\r" << std::flush;
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (!got[i]) {
      err << "balance: level " << jobs[i].level << " (" << jobs[i].player->name << ", seed "
          << jobs[i].seed << ") gave no result: its worker stopped\n";
      return false;
    }
  return true;
}

// Takes a copy because it sorts. An even count averages the two middle values: 1, 2, 3, 10 gives
// 2.5. An empty list gives 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Reduces the tries of one level and model to one report. Times and hits count wins and losses
// alike, while health counts wins only.
level_report summarise(int level, const player_model& p, const std::vector<trial_result>& tries) {
  level_report r;
  r.level = level;
  r.player = std::string(p.name);
  std::vector<double> times, health;
  int hits = 0;
  for (const trial_result& t : tries) {
    ++r.runs;
    times.push_back(t.seconds);
    hits += t.hits;
    if (t.won) {
      // Each job is a separate single try at the level, so every win is a first-try win.
      ++r.wins_first_try;
      health.push_back(t.health_left);
    }
  }
  // The spread is the range as a share of the median: times of 80, 100 and 130 s give 50 / 100 =
  // 0.5. With a median of 0 it keeps its default.
  r.median_time_s = median(times);
  if (!times.empty() && r.median_time_s > 0)
    r.time_spread = (*std::max_element(times.begin(), times.end()) -
                     *std::min_element(times.begin(), times.end())) /
                    r.median_time_s;
  // -1 marks that there was no win to measure. check_bands() skips it, the table prints "-" and
  // the JSON has null.
  r.median_health_left = health.empty() ? -1 : median(health);
  r.hits_taken = r.runs ? static_cast<double>(hits) / r.runs : 0;
  return r;
}

// ---- the bands ------------------------------------------------------------------------------

// A measure of a report by its name in the bands file; false for a name that is none.
bool measure(const level_report& r, const std::string& name, double& v) {
  // Wins come out as a share from 0 to 1, not a count, so 17 of 20 is 0.85 and the bands must use
  // the same scale. An unknown name leaves `v` untouched.
  if (name == "wins")
    v = r.runs ? static_cast<double>(r.wins_first_try) / r.runs : 0;
  else if (name == "time_s")
    v = r.median_time_s;
  else if (name == "time_spread")
    v = r.time_spread;
  else if (name == "health_left")
    v = r.median_health_left;
  else if (name == "hits")
    v = r.hits_taken;
  else
    return false;
  return true;
}

// Shares are shown as percentages, so 0.85 wins reads "85 %". The unit must follow the one
// measure() uses for that name.
std::string shown_value(const std::string& name, double v) {
  char s[64];
  if (name == "wins" || name == "health_left" || name == "time_spread")
    std::snprintf(s, sizeof s, "%.0f %%", v * 100);
  else if (name == "time_s")
    std::snprintf(s, sizeof s, "%.0f s", v);
  else
    std::snprintf(s, sizeof s, "%.1f", v);
  return s;
}

// Words a [low, high] pair in which null leaves an end open: [0.5, null] for wins reads "at least
// 50 %". A pair open at both ends is not reported, as no value lies outside it.
std::string shown_band(const std::string& name, const nlohmann::json& band) {
  auto end = [&](const nlohmann::json& e) {
    return e.is_null() ? std::string("-") : shown_value(name, e.get<double>());
  };
  std::string lo = end(band[0]), hi = end(band[1]);
  if (band[1].is_null()) return "at least " + lo;
  if (band[0].is_null()) return "at most " + hi;
  return lo + " to " + hi;
}

// Any other name gets the words for hits, so callers pass only names that measure() accepts.
const char* measure_words(const std::string& name) {
  if (name == "wins") return "first-try wins";
  if (name == "time_s") return "median play time";
  if (name == "time_spread") return "play time spread";
  if (name == "health_left") return "median health left at a win";
  return "hits taken a try";
}

// Checks a bands file's shape; an empty string when it is sound, else what is wrong.
std::string bands_problem(const nlohmann::json& b) {
  // Returns at the first problem found. All three sections are optional, and a missing one just
  // means no check of that kind.
  if (!b.is_object()) return "it is not a JSON object";
  // A band is exactly two entries, each a number or null, which is what outside() and shown_band()
  // rely on when they index it.
  auto band_ok = [](const nlohmann::json& band) {
    return band.is_array() && band.size() == 2 && (band[0].is_null() || band[0].is_number()) &&
           (band[1].is_null() || band[1].is_number());
  };
  auto models_ok = [&](const nlohmann::json& o, const std::string& where) -> std::string {
    for (auto& [key, v] : o.items()) {
      // Keys starting with "par_" may stand beside the models. They are neither validated here nor
      // judged in check_bands(), so the two skips must stay alike.
      if (key == "level" || key.rfind("par_", 0) == 0) continue;
      if (!find_player_model(key))
        return where + ": '" + key + "' is no player model (" + player_model_names() + ")";
      if (!v.is_object()) return where + ": the bands of " + key + " are not an object";
      for (auto& [m, band] : v.items()) {
        // An empty report is enough here: measure() is called only to learn whether it knows the
        // name.
        level_report probe;
        double x = 0;
        if (!measure(probe, m, x))
          return where + ": '" + m +
                 "' is no measure (wins, time_s, time_spread, health_left, hits)";
        if (!band_ok(band)) return where + ": " + key + " " + m + " is not [low, high]";
      }
    }
    return "";
  };
  if (b.contains("levels")) {
    if (!b["levels"].is_array()) return "'levels' is not a list";
    for (auto& l : b["levels"]) {
      if (!l.is_object() || !l.contains("level") || !l["level"].is_number_integer())
        return "an entry of 'levels' has no whole 'level'";
      std::string p = models_ok(l, "level " + std::to_string(l["level"].get<int>()));
      if (!p.empty()) return p;
    }
  }
  if (b.contains("campaign")) {
    if (!b["campaign"].is_object()) return "'campaign' is not an object";
    // Every key here has to be a player model, with no "par_" exception, and its `time_s` is the
    // one band used.
    for (auto& [key, v] : b["campaign"].items()) {
      if (!find_player_model(key)) return "campaign: '" + key + "' is no player model";
      if (!v.is_object() || !v.contains("time_s") || !band_ok(v["time_s"]))
        return "campaign: " + key + " has no time_s band [low, high]";
    }
  }
  if (b.contains("boss_levels") && !b["boss_levels"].is_array())
    return "'boss_levels' is not a list";
  return "";
}

// Both ends belong to the band, and the 1e-9 slack absorbs rounding: with a low end of 0.6,
// 0.5999999999 still passes and 0.59 does not.
bool outside(double v, const nlohmann::json& band) {
  return (!band[0].is_null() && v < band[0].get<double>() - 1e-9) ||
         (!band[1].is_null() && v > band[1].get<double>() + 1e-9);
}

// Names each level outside its band; the count of faults.
int check_bands(const nlohmann::json& bands, const std::vector<level_report>& reports,
                const std::map<std::string, double>& campaign, bool whole_campaign,
                std::ostream& err) {
  int faults = 0;
  // Null when that level and model were not played in this run, which lets a partial run use the
  // full bands file.
  auto report_of = [&](int level, std::string_view player) -> const level_report* {
    for (const level_report& r : reports)
      if (r.level == level && r.player == player) return &r;
    return nullptr;
  };
  if (bands.contains("levels"))
    for (auto& l : bands["levels"]) {
      const int level = l["level"].get<int>();
      for (auto& [key, v] : l.items()) {
        if (key == "level" || key.rfind("par_", 0) == 0) continue;
        const level_report* r = report_of(level, key);
        if (!r) continue;  // not played this time
        for (auto& [m, band] : v.items()) {
          double x = 0;
          measure(*r, m, x);
          // The -1 for "no win" would otherwise fall below a low limit and count as a second fault
          // for the same cause.
          if (m == "health_left" && x < 0) continue;  // no win: the win band speaks
          if (outside(x, band)) {
            err << "level " << level << ": " << key << " " << measure_words(m) << " "
                << shown_value(m, x) << ", outside " << shown_band(m, band) << "\n";
            ++faults;
          }
        }
      }
    }
  // After a boss level, an easier one: more first-try wins than the boss gave.
  if (bands.contains("boss_levels")) {
    const std::string who = bands.value("sawtooth_player", std::string("casual"));
    for (auto& b : bands["boss_levels"]) {
      const int boss = b.get<int>();
      const level_report *at = report_of(boss, who), *next = report_of(boss + 1, who);
      if (!at || !next) continue;
      // A tie is a fault too: after a boss won 4 times, the next level needs at least 5. Raw
      // counts can be compared because a run plays the same number of seeds on every level.
      if (next->wins_first_try <= at->wins_first_try) {
        err << "level " << boss + 1 << ": " << who << " wins " << next->wins_first_try << " of "
            << next->runs << " first tries, no more than boss level " << boss << "'s "
            << at->wins_first_try << "\n";
        ++faults;
      }
    }
  }
  // The totals sum over the levels played, so they can be held against the campaign band only when
  // the whole campaign was played.
  if (whole_campaign && bands.contains("campaign"))
    for (auto& [key, v] : bands["campaign"].items()) {
      auto it = campaign.find(key);
      if (it == campaign.end()) continue;
      if (outside(it->second, v["time_s"])) {
        err << "campaign: " << key << " " << measure_words("time_s") << " total "
            << shown_value("time_s", it->second) << ", outside "
            << shown_band("time_s", v["time_s"]) << "\n";
        ++faults;
      }
    }
  return faults;
}

// Drops the fraction of a second: 125.9 s becomes "2:05".
std::string minutes(double s) {
  char b[32];
  std::snprintf(b, sizeof b, "%d:%02d", static_cast<int>(s) / 60, static_cast<int>(s) % 60);
  return b;
}

}  // namespace

// Returns 0 when all checks pass, 1 when a try could not be played or a value is out of its band,
// and 2 when the bands file is unusable. That file is read first, so a mistake in it shows before
// any time is spent playing.
int run_balance(const balance_options& opt, std::ostream& out, std::ostream& err,
                std::vector<level_report>* reports_out) {
  const std::filesystem::path content = opt.content.empty() ? default_content_dir() : opt.content;
  const std::filesystem::path bands_path = content / "balance.json";
  nlohmann::json bands;
  {
    std::ifstream in(bands_path);
    if (!in) {
      err << "balance: cannot read the bands file " << bands_path.string() << "\n";
      return 2;
    }
    // With exceptions turned off, a syntax error yields a discarded value, tested next, instead of
    // a throw.
    bands = nlohmann::json::parse(in, nullptr, false);
    if (bands.is_discarded()) {
      err << "balance: " << bands_path.string() << " is not JSON\n";
      return 2;
    }
    if (std::string p = bands_problem(bands); !p.empty()) {
      err << "balance: " << bands_path.string() << ": " << p << "\n";
      return 2;
    }
  }
  std::vector<const player_model*> players = opt.players;
  if (players.empty())
    for (const player_model& m : player_models()) players.push_back(&m);
  std::vector<job> jobs;
  // Ordered by level, then model, then seed. Each level and model gets the same seeds, 1 to N.
  for (int level = opt.first; level <= opt.last; ++level)
    for (const player_model* p : players)
      for (int s = 1; s <= opt.seeds; ++s) jobs.push_back({level, p, static_cast<uint64_t>(s)});
  // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one.
  const int workers = opt.workers > 0
                          ? opt.workers
                          : static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  std::vector<trial_result> results;
  balance_options o = opt;
  // Hands on the resolved folder, so the tries use the same content the bands were read from.
  o.content = content;
  if (!play_all(jobs, o, workers, results, err)) return 1;
  // A result with an error has no other valid fields, so one such try ends the run before any
  // statistics are made.
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (!results[i].error.empty()) {
      err << "balance: level " << jobs[i].level << " (" << jobs[i].player->name << ", seed "
          << jobs[i].seed << "): " << results[i].error << "\n";
      return 1;
    }

  std::vector<level_report> reports;
  std::map<std::string, double> campaign;
  for (int level = opt.first; level <= opt.last; ++level)
    for (const player_model* p : players) {
      std::vector<trial_result> tries;
      for (std::size_t i = 0; i < jobs.size(); ++i)
        if (jobs[i].level == level && jobs[i].player == p) tries.push_back(results[i]);
      reports.push_back(summarise(level, *p, tries));
      // Adds up each model's median time per level. This is the total that the campaign line
      // prints and check_bands() tests.
      campaign[std::string(p->name)] += reports.back().median_time_s;
    }

  // JSON goes to `out` one object a line, while progress and faults go to `err`, so the output can
  // be parsed as it is. Health is a whole percentage here, but the spread stays a share.
  if (opt.json) {
    for (const level_report& r : reports) {
      nlohmann::json j = {
          {"level", r.level},
          {"player", r.player},
          {"runs", r.runs},
          {"wins_first_try", r.wins_first_try},
          {"median_time_s", std::round(r.median_time_s * 10) / 10},
          {"time_spread", std::round(r.time_spread * 100) / 100},
          {"median_health_left", r.median_health_left < 0
                                     ? nlohmann::json(nullptr)
                                     : nlohmann::json(std::round(r.median_health_left * 100))},
          {"hits_taken", std::round(r.hits_taken * 10) / 10}};
      out << j.dump() << "\n";
    }
  } else {
    char line[200];
    std::snprintf(line, sizeof line, "%-5s  %-8s  %9s  %9s  %7s  %11s  %5s\n", "level", "player",
                  "first try", "median s", "spread", "health left", "hits");
    out << line;
    for (const level_report& r : reports) {
      char health[16] = "-";
      if (r.median_health_left >= 0)
        std::snprintf(health, sizeof health, "%.0f %%", r.median_health_left * 100);
      char wins[24];
      std::snprintf(wins, sizeof wins, "%d/%d", r.wins_first_try, r.runs);
      std::snprintf(line, sizeof line, "%5d  %-8s  %9s  %9.1f  %5.0f %%  %11s  %5.1f\n", r.level,
                    r.player.c_str(), wins, r.median_time_s, r.time_spread * 100, health,
                    r.hits_taken);
      out << line;
    }
    out << "campaign (levels " << opt.first << "-" << opt.last << ", sum of median times):";
    for (const player_model* p : players)
      out << "  " << p->name << " " << minutes(campaign[std::string(p->name)]);
    out << "\n";
  }
  const bool whole = opt.first == 1 && opt.last == level_rules::last_level;
  const int faults = check_bands(bands, reports, campaign, whole, err);
  if (faults == 0 && !opt.json) out << "every level played lies within its bands\n";
  // Filled even when there are faults, but left untouched by the earlier returns.
  if (reports_out) *reports_out = reports;
  return faults == 0 ? 0 : 1;
}

namespace {

// Accepts "3-7", or a single "5" meaning 5 to 5. Both numbers must use up their whole text, so
// "3-" and "1-5x" fail. `a` and `b` may already have been changed when it returns false.
bool parse_range(const std::string& text, int& a, int& b) {
  auto dash = text.find('-');
  std::string first = dash == std::string::npos ? text : text.substr(0, dash);
  std::string last = dash == std::string::npos ? text : text.substr(dash + 1);
  auto p1 = std::from_chars(first.data(), first.data() + first.size(), a);
  auto p2 = std::from_chars(last.data(), last.data() + last.size(), b);
  return p1.ec == std::errc() && p2.ec == std::errc() && p1.ptr == first.data() + first.size() &&
         p2.ptr == last.data() + last.size() && a >= 1 && b <= level_rules::last_level && a <= b;
}

}  // namespace

CLI::App* add_balance_command(CLI::App& app) {
  struct args {
    balance_options opt;
    std::string levels = every_level(), content;
    std::vector<std::string> players;
  };
  // The options below write into these fields during parsing, after this function has returned.
  // The callback's copy of the shared pointer keeps them alive until then.
  auto a = std::make_shared<args>();
  CLI::App* cmd = app.add_subcommand(
      "balance", "Play every level as each player model and report how hard each one is");
  cmd->add_option("--seeds", a->opt.seeds, "Tries per level and model (seeds 1 to N)")
      ->check(CLI::Range(1, 1000));
  cmd->add_option("--levels", a->levels, "Levels to play, A-B (" + every_level() + ")");
  cmd->add_option("--player", a->players,
                  "Player models to play as (" + player_model_names() + "; default all)");
  cmd->add_flag("--json", a->opt.json, "One JSON object a line per level and model");
  cmd->add_option("--jobs", a->opt.workers, "Worker processes (default: one per core)")
      ->check(CLI::Range(1, 256));
  cmd->add_option("--content", a->content, "Content folder (its balance.json holds the bands)");
  cmd->callback([a] {
    if (!parse_range(a->levels, a->opt.first, a->opt.last)) {
      std::cerr << "balance: --levels takes A-B with 1 <= A <= B <= " << level_rules::last_level
                << ", not '" << a->levels << "'\n";
      throw CLI::RuntimeError(2);
    }
    for (const std::string& name : a->players) {
      const player_model* m = find_player_model(name);
      if (!m) {
        std::cerr << "balance: --player takes " << player_model_names() << ", not '" << name
                  << "'\n";
        throw CLI::RuntimeError(2);
      }
      a->opt.players.push_back(m);
    }
    // An empty folder is passed on as it is, and run_balance() then picks the default.
    a->opt.content = a->content;
    // The bar redraws itself with carriage returns, which only suits a terminal, so it is off when
    // errors go to a file or pipe.
    a->opt.progress = ::isatty(STDERR_FILENO) != 0;
    // Thrown even for status 0: the exception is how the exit status leaves parse().
    throw CLI::RuntimeError(run_balance(a->opt, std::cout, std::cerr));
  });
  return cmd;
}

}  // namespace prowl
