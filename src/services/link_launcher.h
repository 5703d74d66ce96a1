#pragma once
// The embedded link opener: records every link and, when allowed, hands it to the desktop's
// opener directly (no shell, so a link cannot become a command).
#include <string>
#include <vector>

#include "platform/links.h"

namespace prowl {

class link_launcher final : public link_opener {
 public:
  explicit link_launcher(bool launch = false) : launch_(launch) {}
  void open(std::string_view url) override;
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  bool launch_;
  std::vector<std::string> opened_;
};

}  // namespace prowl
