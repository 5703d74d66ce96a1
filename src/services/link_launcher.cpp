#include "services/link_launcher.h"
#include "platform/bounded.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace prowl {

void link_launcher::open(std::string_view url) {
  append_bounded(opened_, std::string(url), 200);
  if (!launch_) return;
  std::string arg(url);
  if (arg.empty() || arg[0] == '-') return;  // never let a link read as an option of the opener
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
    int status = 0;
    waitpid(pid, &status, WNOHANG);
  }
}

}  // namespace prowl
