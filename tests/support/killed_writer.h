#pragma once
// A writer in a child process that commits numbered frames to a profile file and reports each
// committed frame through a pipe until it is killed: what a crash in the middle of a session leaves
// on disk. The frames go on from the one the file holds under `frame_key`.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/log.h"
#include "services/sqlite_store.h"

namespace prowl::test {

class killed_writer {
 public:
  // Sets the keys of one frame; the writer commits after each.
  using frame_keys = std::function<void(sqlite_store&, int32_t frame)>;

  killed_writer(const std::filesystem::path& db, const std::string& frame_key,
                const frame_keys& set_keys) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe for the writer");
    child_ = fork();
    if (child_ < 0) throw std::runtime_error("no child for the writer");
    if (child_ == 0) {
      close(fds[0]);
      memory_log log;
      auto store = sqlite_store::open(db, log);
      for (int32_t frame = store->get_int(frame_key, 0) + 1;; ++frame) {
        set_keys(*store, frame);
        if (!store->commit()) _exit(3);
        if (write(fds[1], &frame, sizeof frame) != sizeof frame) _exit(4);
      }
    }
    close(fds[1]);
    from_child_ = fds[0];
  }
  killed_writer(const killed_writer&) = delete;
  killed_writer& operator=(const killed_writer&) = delete;
  ~killed_writer() {
    if (child_ > 0 && !killed_) kill_and_wait();
    if (from_child_ >= 0) close(from_child_);
  }

  // Reads reports until one reaches `frame` (at least one report, unless the pipe ends first).
  void wait_for(int32_t frame) {
    do {
      if (!read_one()) return;
    } while (reported_ < frame);
  }

  // Kills the writer and reads what it reported before it died. Empty when the kill ended it,
  // else how it ended on its own (a failed commit exits 3, a broken pipe 4).
  std::string kill_and_wait() {
    killed_ = true;
    ::kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    while (read_one()) {
    }
    if (WIFSIGNALED(status)) return {};
    return "the writer stopped by itself with " + std::to_string(WEXITSTATUS(status));
  }

  // The highest frame reported as committed (0 before any).
  int32_t reported() const { return reported_; }

 private:
  bool read_one() {
    int32_t got = 0;
    if (read(from_child_, &got, sizeof got) != sizeof got) return false;
    reported_ = std::max(reported_, got);
    return true;
  }

  pid_t child_ = -1;
  int from_child_ = -1;
  int32_t reported_ = 0;
  bool killed_ = false;
};

}  // namespace prowl::test
