#pragma once
// The embedded analytics service: keeps the latest events and, when given a file, appends one JSON
// object per event to it.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/analytics.h"

namespace prowl {

struct analytics_event {
  progression_status status;
  std::string text;
};

class analytics_sink final : public analytics_service {
 public:
  explicit analytics_sink(std::filesystem::path file = {}) : file_(std::move(file)) {}
  void initialize() override { ++initialized_; }
  void progression(progression_status status, std::string_view text) override;
  // The latest events (at least max_events), oldest first; the file has them all.
  const std::vector<analytics_event>& events() const { return events_; }
  static constexpr std::size_t max_events = 1000;
  int initialized() const { return initialized_; }

 private:
  std::filesystem::path file_;
  std::vector<analytics_event> events_;
  int initialized_ = 0;
};

}  // namespace prowl
