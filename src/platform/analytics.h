/*
 * The interface for reporting progress events, each a status with a text, to whichever analytics
 * backend implements it.
 */
#pragma once
#include <string_view>

namespace prowl {

enum class progression_status { Start, Complete, Fail };

const char* to_string(progression_status s);

class analytics_service {
 public:
  virtual ~analytics_service() = default;
  virtual void initialize() = 0;
  virtual void progression(progression_status status, std::string_view text) = 0;
};

}  // namespace prowl
