// The `prowl` binary as a user starts it: how long `--version` and `profile show` take from exec
// to exit (the headless commands should not pay for loading the window's libraries), and how many
// cores the window uses while it sits at the main menu on SDL's offscreen driver.
// PROWL_BENCH_BINARY names another binary to measure (an older build, for a before figure).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string binary() {
  const char* other = std::getenv("PROWL_BENCH_BINARY");
  return other && *other ? other : PROWL_BINARY;
}

std::filesystem::path scratch(const char* name) {
  auto dir = std::filesystem::temp_directory_path() /
             ("prowl_start_bench_" + std::to_string(getpid())) / name;
  std::filesystem::create_directories(dir);
  return dir;
}

// Starts the binary with args and extra environment; its output goes nowhere.
pid_t start(const std::vector<std::string>& args, const std::vector<std::string>& env_extra) {
  std::vector<std::string> all = {binary()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text(env_extra);
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

int run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  pid_t pid = start(args, env);
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_StartVersion(benchmark::State& state) {
  for (auto _ : state)
    if (run({"--version"}) != 0) state.SkipWithError("prowl --version failed");
}
BENCHMARK(BM_StartVersion)->Unit(benchmark::kMillisecond);

void BM_StartProfileShow(benchmark::State& state) {
  std::string profile = (scratch("show") / "profile.db").string();
  run({"profile", "set", "Coin", "5", "--profile", profile});
  for (auto _ : state)
    if (run({"profile", "show", "--profile", profile}) != 0)
      state.SkipWithError("prowl profile show failed");
}
BENCHMARK(BM_StartProfileShow)->Unit(benchmark::kMillisecond);

// CPU seconds the process has used, from /proc.
double cpu_seconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(f)), {});
  auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  // Fields after the name: state is 3; utime and stime are 14 and 15.
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The window at the main menu of a profile past its first run: cores busy over 3 s, after 6 s
// for the opening (a frame cap shows as a fraction of one core, a spinning loop as several).
void BM_WindowCoresAtMenu(benchmark::State& state) {
  auto data = scratch("window");
  std::filesystem::create_directories(data / "prowl");
  run({"autoplay", "--levels", "1-1", "--profile", (data / "prowl" / "profile.db").string()});
  for (auto _ : state) {
    pid_t pid = start({}, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                           "XDG_DATA_HOME=" + data.string()});
    if (pid < 0) {
      state.SkipWithError("cannot start prowl");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(6));
    double c0 = cpu_seconds(pid);
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    double c1 = cpu_seconds(pid);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    kill(pid, SIGTERM);  // SDL turns it into its quit event
    int status = 0;
    waitpid(pid, &status, 0);
    if (c0 < 0 || c1 < 0) {
      state.SkipWithError("the window ended early");
      break;
    }
    state.counters["cores"] = (c1 - c0) / wall;
  }
}
BENCHMARK(BM_WindowCoresAtMenu)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
