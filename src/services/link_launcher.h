#pragma once
// The embedded link opener: records every link and, when allowed, hands it to the desktop's
// opener directly (no shell, so a link cannot become a command).
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/links.h"

namespace prowl {

class link_launcher final : public link_opener {
 public:
  // `program`: the opener to run (tests give a stand-in).
  explicit link_launcher(bool launch = false, std::string program = "xdg-open")
      : launch_(launch), program_(std::move(program)) {}
  link_launcher(const link_launcher&) = delete;
  link_launcher& operator=(const link_launcher&) = delete;
  ~link_launcher() override;
  // False when not allowed to launch, the opener cannot be started, or it fails at once (no
  // browser); it waits up to a quarter of a second for that.
  bool open(std::string_view url) override;
  // The latest links opened (at least 200).
  const std::vector<std::string>& opened() const { return opened_; }
  // Collects the openers that have finished (each open does too); returns how many still run.
  std::size_t reap();

 private:
  bool launch_;
  std::string program_;
  std::vector<std::string> opened_;
  std::vector<pid_t> running_;
};

}  // namespace prowl
