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
// The file holds the table profile(key, type, value); floats are kept as their 32-bit pattern so
// every value (NaN payloads and -0 included) reads back bit for bit. Two one-row tables tie the
// file to its journal: identity(id) is written once when the file is made, stamp(id, commits) at
// every commit, so a journal copied in from another profile shows as a stamp that is not ours.
// The file is marked with our application_id and schema version; a file that is not SQLite, is
// corrupt, fails its check, has another schema, or belongs to someone else is moved aside (never
// deleted, and only ever a regular file) and a fresh profile starts, with what can still be read
// of the old one carried over when a salvage filter says which keys to keep. A file or folder the
// game may not write is read all the same and played from memory; each commit tries the file
// again, and the line that told the player so goes when one works.
class sqlite_store final : public key_value_store {
 public:
  static constexpr int32_t application_id = 0x50726f77;  // "Prow"
  static constexpr int32_t schema_version = 2;

  // Which values of a damaged profile to carry into the fresh one: true keeps the key. Null: none.
  using salvage_filter = std::function<bool(std::string_view key, const store_value& value)>;

  // Opens or creates the profile at `path`, creating missing parent folders (mode 0700; the file
  // and its journal are 0600). An empty path or ":memory:" keeps the profile in memory only. Never
  // fails: when the file cannot be used at all (no permission, the path is a folder or a device,
  // the damaged file cannot be moved), the profile lives in memory and commit() reports false.
  // What went wrong is one line in `log`, on stderr and in notice(). `log` must outlive the store.
  static std::unique_ptr<sqlite_store> open(const std::filesystem::path& path, debug_log& log,
                                            salvage_filter salvage = {});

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
  // Folds the write-ahead journal into the file and empties it (at each scene change).
  void checkpoint() override;

  // True when commits reach a file.
  bool persistent() const { return db_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }
  size_t dirty_count() const { return dirty_.size(); }
  // What open() had to tell the player (a damaged profile set aside, a profile that cannot be
  // saved); empty when all went well.
  const std::string& notice() const { return notice_; }
  // While progress is not reaching the file: the line that says so (the window shows it as a
  // banner); empty once a commit works again. The start and the end of a failing streak are
  // also told on stderr and in the log.
  const std::string& save_problem() const { return save_problem_; }
  // True when the path named something that is not a profile file (a folder, a device): it was
  // left alone and nothing is saved.
  bool refused() const { return refused_; }
  // True when another session (another window, a headless run, the profile tool) holds the
  // profile: this one neither read nor writes it, so neither can overwrite the other's progress.
  bool in_use() const { return in_use_; }
  // Commits that reached the file since it was made.
  int64_t commits() const { return commits_; }
  // Commits what is dirty; true when nothing of this session is left unsaved.
  bool flush() { return commit() && dirty_.empty(); }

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
  // `read_only`: the file as it is on disk, nothing written, no journal files made (for a folder
  // we may not write in).
  open_status open_file(std::string& reason, bool read_only = false);
  open_status read_profile(std::string& reason, bool read_only);
  bool read_without_writing();
  // Creates the tables of a new file; without `with_profile`, only the stamp of an old one.
  open_status create_schema(std::string& reason, bool with_profile = true);
  open_status load_rows(std::string& reason);
  bool prepare_statements(std::string& reason);
  void close_db(bool checkpoint);
  // Undoes or finishes a set-aside a killed start left half done; the line to tell, or empty.
  std::string finish_set_aside();
  // Takes the profile's lock; false (with the line to tell) when another session holds it.
  bool take_lock(std::string& told);
  enum class file_state { ours, missing, other };
  file_state check_file(std::string& reason) const;
  bool reopen_missing_file(std::string& reason);
  bool reopen_after_error(std::string& reason);
  bool fail_commit(const std::string& reason, int rc = 0);
  int write_dirty(std::string& why);
  void roll_back();
  void note(const std::string& line) const;
  void tell(const std::string& line);
  void say(const std::string& line) const;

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
  sqlite3_stmt* stamp_ = nullptr;
  // The file we opened, so a commit notices when the path no longer leads to it.
  dev_t file_dev_ = 0;
  ino_t file_ino_ = 0;
  bool failing_ = false;
  bool reopen_ = false;  // a read-only handle: the next commit opens the file again
  bool refused_ = false;
  bool foreign_journal_ = false;
  bool in_use_ = false;
  // The lock beside the file ("<name>.lock"), held for the store's life; -1 when none could be
  // made (a folder we may not write, where nothing can be saved anyway).
  int lock_fd_ = -1;
  int64_t commits_ = 0;
  std::string notice_;
  std::string save_problem_;
};

// Why `path` cannot be a profile file (it is a folder, a device, a socket...), or empty when it
// is a regular file or absent. Commands refuse such a path before they open it.
std::string profile_path_problem(const std::filesystem::path& path);

// The game's entry point: sqlite_store::open with a salvage typed by the profile's key table.
std::unique_ptr<sqlite_store> open_profile_store(const std::filesystem::path& path, debug_log& log);

}  // namespace prowl
