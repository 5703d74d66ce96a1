#include "services/analytics_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/bounded.h"
#include "services/data_dir.h"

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
  append_bounded(events_, analytics_event{status, std::string(text)}, max_events);
  if (file_.empty()) return;
  std::error_code ec;
  create_private_dirs(file_.parent_path(), ec);
  // The player's data: readable by the player only. One write per line, appended.
  const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  // Analytics must never stop the game: an unwritable file loses the event, nothing else.
  if (fd < 0) return;
  const std::string line =
      nlohmann::json{{"status", to_string(status)}, {"text", std::string(text)}}.dump(
          -1, ' ', false, nlohmann::json::error_handler_t::replace) +
      "\n";
  if (::write(fd, line.data(), line.size()) < 0) {
    // Nothing to do: the event is kept in memory only.
  }
  ::close(fd);
}

}  // namespace prowl
