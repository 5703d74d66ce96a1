// The game's profile store: a damaged file's values are carried over only under keys the game
// declares, and only with the type the key table gives them. Ranges are not applied: the game
// stores some values outside them itself (level 21 after the last level), and reads them safely.
#include "profile/keys.h"
#include "services/sqlite_store.h"

namespace prowl {

std::unique_ptr<sqlite_store> open_profile_store(const std::filesystem::path& path,
                                                 debug_log& log) {
  return sqlite_store::open(path, log, [](std::string_view key, const store_value& value) {
    const key_info* info = find_key(key);
    return info != nullptr && info->def.index() == value.index();
  });
}

}  // namespace prowl
