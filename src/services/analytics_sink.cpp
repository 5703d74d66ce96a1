#include "services/analytics_sink.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace prowl {

const char* to_string(progression_status s) {
  switch (s) {
    case progression_status::Start:
      return "Start";
    case progression_status::Complete:
      return "Complete";
    case progression_status::Fail:
      return "Fail";
  }
  return "?";
}

void analytics_sink::progression(progression_status status, std::string_view text) {
  events_.push_back({status, std::string(text)});
  if (file_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::ofstream out(file_, std::ios::app);
  // Analytics must never stop the game: an unwritable file loses the event, nothing else.
  if (out)
    out << nlohmann::json{{"status", to_string(status)}, {"text", std::string(text)}}.dump()
        << '\n';
}

}  // namespace prowl
