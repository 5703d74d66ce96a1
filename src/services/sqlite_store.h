#pragma once
// The profile store on disk: an SQLite file read once into memory, written back in one
// transaction per commit.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace prowl {

// Reads and writes touch only memory; commit() writes every key changed since the last commit in
// one transaction. If the file is deleted while the game runs, the next commit writes the whole
// profile to a new file at the same path. The file is in WAL mode (a rollback journal in the
// browser, whose files are copied to IndexedDB after commits) with synchronous=NORMAL: a killed
// process never tears a committed transaction, and a power cut can at worst lose the last few
// commits, never the file.
//
// The file holds one table, profile(key, type, value); floats are kept as their 32-bit pattern so
// every value (NaN payloads and -0 included) reads back bit for bit. The file is marked with our
// application_id and schema version; a file that is not SQLite, is corrupt, or belongs to someone
// else is moved aside (never deleted) and a fresh profile starts.
class sqlite_store final : public key_value_store {
 public:
  static constexpr int32_t application_id = 0x50726f77;  // "Prow"
  static constexpr int32_t schema_version = 1;

  // Opens or creates the profile at `path`, creating missing parent folders. An empty path or
  // ":memory:" keeps the profile in memory only. Never fails: when the file cannot be used at all
  // (no permission, the damaged file cannot be moved), the profile lives in memory and commit()
  // reports false. What went wrong is one line in `log`, on stderr and in notice(). `log` must
  // outlive the store.
  static std::unique_ptr<sqlite_store> open(const std::filesystem::path& path, debug_log& log);

  // A profile that lives only in memory (tests, tools): commit() always succeeds.
  static std::unique_ptr<sqlite_store> in_memory();

  sqlite_store(const sqlite_store&) = delete;
  sqlite_store& operator=(const sqlite_store&) = delete;
  // Commits what is still dirty.
  ~sqlite_store() override;

  // A read with a different type than the key was stored with gives the default.
  int32_t get_int(std::string_view key, int32_t def = 0) const override;
  float get_float(std::string_view key, float def) const override;
  std::string get_string(std::string_view key, std::string_view def) const override;

  // Writing the value a key already holds changes nothing and dirties nothing.
  void set_int(std::string_view key, int32_t value) override;
  void set_float(std::string_view key, float value) override;
  void set_string(std::string_view key, std::string_view value) override;

  std::optional<store_value> find(std::string_view key) const override;
  std::vector<std::pair<std::string, store_value>> entries() const override;

  bool commit() override;

  // True when commits reach a file.
  bool persistent() const { return db_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }
  size_t dirty_count() const { return dirty_.size(); }
  // What open() had to tell the player (a damaged profile set aside, a profile that cannot be
  // saved); empty when all went well.
  const std::string& notice() const { return notice_; }

 private:
  struct slot {
    store_value value;
    bool dirty = false;
  };
  // Hashing lets a read find its key by string_view without building a string.
  struct key_hash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using map_type = std::unordered_map<std::string, slot, key_hash, std::equal_to<>>;
  enum class open_status { ok, damaged, unavailable };
  enum class mode { memory, file, unsaved };

  explicit sqlite_store(debug_log* log) : log_(log) {}

  void write(std::string_view key, store_value value);
  open_status open_file(std::string& reason);
  open_status create_schema(std::string& reason);
  open_status load_rows(std::string& reason);
  bool prepare_statements(std::string& reason);
  void close_db(bool checkpoint);
  enum class file_state { ours, missing, other };
  file_state check_file(std::string& reason) const;
  bool reopen_missing_file(std::string& reason);
  bool fail_commit(const std::string& reason);
  void note(const std::string& line) const;
  void tell(const std::string& line);

  map_type values_;
  // Elements of an unordered_map keep their address when it rehashes; iterators would not.
  std::vector<map_type::value_type*> dirty_;
  debug_log* log_ = nullptr;
  std::filesystem::path path_;
  mode mode_ = mode::memory;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* end_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  // The file we opened, so a commit notices when the path no longer leads to it.
  dev_t file_dev_ = 0;
  ino_t file_ino_ = 0;
  bool failing_ = false;
  std::string notice_;
};

// The game's entry point: sqlite_store::open.
std::unique_ptr<sqlite_store> open_profile_store(const std::filesystem::path& path, debug_log& log);

}  // namespace prowl
