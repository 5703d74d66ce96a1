#include "services/link_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/bounded.h"

extern char** environ;

namespace prowl {

link_launcher::~link_launcher() { reap(); }

bool link_launcher::open(std::string_view url) {
  append_bounded(opened_, std::string(url), 200);
  reap();
  if (!launch_) return false;
  std::string arg(url);
  if (arg.empty() || arg[0] == '-') return false;  // a link never reads as an opener's option
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // An opener that finds no browser gives up at once with an error: wait a moment for that, so
  // the press can say so. One still running has handed the link on (or is the browser itself).
  for (int i = 0; i < 25; ++i) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (got < 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  running_.push_back(pid);
  return true;
}

std::size_t link_launcher::reap() {
  // Only our own children, each by its pid: a finished opener leaves no zombie behind.
  std::erase_if(running_, [](pid_t pid) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    return got == pid || got < 0;
  });
  return running_.size();
}

}  // namespace prowl
