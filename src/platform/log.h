#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace prowl {

// The engine's debug log: plain lines, no levels.
class debug_log {
 public:
  virtual ~debug_log() = default;
  virtual void write(std::string_view line) = 0;
};

// Keeps the latest lines (at least max_lines; the headless dump shows them); optionally echoes
// them to standard error.
class memory_log final : public debug_log {
 public:
  explicit memory_log(bool echo = false) : echo_(echo) {}
  void write(std::string_view line) override;
  const std::vector<std::string>& lines() const { return lines_; }
  static constexpr std::size_t max_lines = 1000;
  void clear() { lines_.clear(); }

 private:
  bool echo_;
  std::vector<std::string> lines_;
};

}  // namespace prowl
