#include "services/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>

#include "services/data_dir.h"

namespace prowl {
namespace {

constexpr const char* create_sql =
    "CREATE TABLE profile ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL,"
    " value ANY NOT NULL,"
    " CHECK ((type = 'int' AND typeof(value) = 'integer'"
    "         AND value BETWEEN -2147483648 AND 2147483647)"
    "     OR (type = 'float' AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)"
    "     OR (type = 'string' AND typeof(value) = 'text'))"
    ") STRICT, WITHOUT ROWID";

// Written once when the file is made; a journal from another profile cannot change its page.
constexpr const char* identity_sql = "CREATE TABLE identity (id TEXT NOT NULL) STRICT";
// Written at every commit, in the same transaction as the keys.
constexpr const char* stamp_sql =
    "CREATE TABLE stamp (id TEXT NOT NULL, commits INTEGER NOT NULL) STRICT";

constexpr const char* upsert_sql =
    "INSERT INTO profile (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

bool same_value(const store_value& a, const store_value& b) {
  if (a.index() != b.index()) return false;
  // Floats compare by bit pattern: NaN equals itself, -0 differs from 0.
  if (const float* fa = std::get_if<float>(&a)) {
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  }
  return a == b;
}

std::string db_error(sqlite3* db, std::string_view what) {
  std::string out(what);
  out += ": ";
  out += db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  return out;
}

// SQLite's messages can run over several lines; the log takes one line per event.
std::string one_line(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return text;
}

bool is_damage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Errors of the machine rather than of the file: a retry (or another moment) may succeed.
bool is_transient(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
    case SQLITE_AUTH:
      return true;
    default:
      return false;
  }
}

// Once a file has shown to be SQLite, any failure of its check or schema that is not the
// machine's means the file is damaged.
bool damaged_after_header(int rc) { return !is_transient(rc); }

// The objects a profile of `version` holds, as "name=sql" sorted by name.
std::string expected_schema(int64_t version) {
  std::string text = std::string("profile=") + create_sql;
  if (version >= 2) {
    text = std::string("identity=") + identity_sql + ";" + text + ";stamp=" + stamp_sql;
  }
  return text;
}

constexpr const char* schema_query =
    "SELECT coalesce(group_concat(name || '=' || coalesce(sql, ''), ';'), '') FROM"
    " (SELECT name, sql FROM sqlite_schema ORDER BY name)";

std::string random_id() {
  std::random_device rd;
  const uint64_t v = (static_cast<uint64_t>(rd()) << 32U) ^ rd();
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Runs a statement that returns nothing we need; errors go to `rc`.
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a one-row, one-column integer query such as a pragma.
int query_int(sqlite3* db, const char* sql, int64_t& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      out = sqlite3_column_int64(stmt, 0);
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out = 0;
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

int query_text(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(stmt, 0);
      out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out.clear();
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

bool path_exists(const std::filesystem::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

bool is_regular(const std::filesystem::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The values a damaged file still holds, read from a copy so the file set aside stays as it
// was. `with_journal`: read the copy together with its journal.
struct salvage_result {
  std::vector<std::pair<std::string, store_value>> kept;
  size_t rows = 0;
};

// Renames without ever replacing what is already at `to`.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot refuse to replace; the name was free a moment ago.
  return !path_exists(to) && std::rename(from.c_str(), to.c_str()) == 0;
}

constexpr const char* journal_suffixes[] = {"-wal", "-shm", "-journal"};

// The first free "<name>.damaged-<N>" for a damaged profile and its journal files.
std::string next_aside(const std::filesystem::path& path) {
  const std::string base = path.string();
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = base + ".damaged-" + std::to_string(n);
    if (path_exists(aside) || path_exists(aside + "-wal") || path_exists(aside + "-shm") ||
        path_exists(aside + "-journal"))
      continue;
    return aside;
  }
  return {};
}

// Moves a damaged profile and its journal files to `aside`; false when the file could not be
// moved. Only regular files are ever moved, and nothing at `aside` is ever replaced.
bool set_aside_to(const std::filesystem::path& path, const std::string& aside) {
  if (!is_regular(path)) {
    errno = EINVAL;
    return false;
  }
  if (!rename_no_replace(path, aside)) return false;
  // The journal belongs to the damaged file; left behind it would be replayed into the new one.
  // A kill before these renames leaves it orphaned, and the next open moves it (below).
  const std::string base = path.string();
  for (const char* suffix : journal_suffixes) {
    if (is_regular(base + suffix)) rename_no_replace(base + suffix, aside + suffix);
  }
  return true;
}

// Journal files with no profile beside them are what a set-aside killed half way left behind:
// they join the last file set aside that lacks them, or a name of their own; never replayed into
// a new profile, never deleted. Returns a line for the log, or empty.
std::string move_orphan_journals(const std::filesystem::path& path) {
  const std::string base = path.string();
  if (path_exists(path)) return {};
  bool any = false;
  for (const char* suffix : journal_suffixes) any = any || is_regular(base + suffix);
  if (!any) return {};
  std::string target;
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = base + ".damaged-" + std::to_string(n);
    const bool has_db = path_exists(aside);
    const bool has_journal = path_exists(aside + "-wal") || path_exists(aside + "-shm") ||
                             path_exists(aside + "-journal");
    if (has_db && !has_journal) target = aside;  // the latest such file is the likeliest owner
    if (!has_db && !has_journal) {
      if (target.empty()) target = aside;
      break;
    }
  }
  if (target.empty()) return {};
  for (const char* suffix : journal_suffixes) {
    if (is_regular(base + suffix)) rename_no_replace(base + suffix, target + suffix);
  }
  return "profile: moved the journal left without its profile to " + target + "-wal";
}

// Decodes one row of the profile table; false when the value does not fit its type.
// `cols`: the key's, the type's and the value's column.
bool decode_row(sqlite3_stmt* stmt, std::string& key, store_value& value,
                const int (&cols)[3] = {0, 1, 2}) {
  const int kc = cols[0], tc = cols[1], vc = cols[2];
  if (sqlite3_column_type(stmt, kc) != SQLITE_TEXT || sqlite3_column_type(stmt, tc) != SQLITE_TEXT)
    return false;
  const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, kc));
  key.assign(k != nullptr ? k : "", static_cast<size_t>(sqlite3_column_bytes(stmt, kc)));
  const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, tc));
  const std::string_view type_name = type != nullptr ? type : "";
  const int value_type = sqlite3_column_type(stmt, vc);
  const int64_t number = sqlite3_column_int64(stmt, vc);
  if (type_name == "int" && value_type == SQLITE_INTEGER && number >= INT32_MIN &&
      number <= INT32_MAX) {
    value = static_cast<int32_t>(number);
  } else if (type_name == "float" && value_type == SQLITE_INTEGER && number >= 0 &&
             number <= UINT32_MAX) {
    value = std::bit_cast<float>(static_cast<uint32_t>(number));
  } else if (type_name == "string" && value_type == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, vc));
    value = std::string(text != nullptr ? text : "",
                        static_cast<size_t>(sqlite3_column_bytes(stmt, vc)));
  } else {
    return false;
  }
  return true;
}

bool copy_plain(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}

// Reads the rows of every table of `db` that has a key, a type and a value column: by those
// names, else the first three columns by position (a renamed table or column keeps its values),
// each row kept only when its value fits its type.
void salvage_tables(sqlite3* db, const sqlite_store::salvage_filter& keep, salvage_result& out) {
  std::vector<std::string> tables;
  sqlite3_stmt* list = nullptr;
  const char* list_sql =
      "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT IN ('identity', 'stamp')"
      " ORDER BY name = 'profile' DESC, name";
  if (sqlite3_prepare_v2(db, list_sql, -1, &list, nullptr) != SQLITE_OK) {
    // A schema SQLite cannot parse may still lead to readable rows.
    sqlite3_finalize(list);
    list = nullptr;
    exec(db, "PRAGMA writable_schema = ON");
    if (sqlite3_prepare_v2(db, list_sql, -1, &list, nullptr) != SQLITE_OK) {
      sqlite3_finalize(list);
      return;
    }
  }
  while (sqlite3_step(list) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
    if (name != nullptr) tables.emplace_back(name);
  }
  sqlite3_finalize(list);
  exec(db, "PRAGMA writable_schema = ON");
  for (const std::string& table : tables) {
    std::string quoted = "\"";
    for (const char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT * FROM " + quoted).c_str(), -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_column_count(stmt) >= 3) {
      int cols[3] = {0, 1, 2};
      const char* names[3] = {"key", "type", "value"};
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const char* col = sqlite3_column_name(stmt, c);
        for (int k = 0; k < 3; ++k)
          if (col != nullptr && std::strcmp(col, names[k]) == 0) cols[k] = c;
      }
      if (cols[0] == cols[1] || cols[1] == cols[2] || cols[0] == cols[2]) {
        cols[0] = 0;
        cols[1] = 1;
        cols[2] = 2;
      }
      std::string key;
      store_value value;
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++out.rows;
        if (decode_row(stmt, key, value, cols) && keep(key, value))
          out.kept.emplace_back(key, value);
      }
    }
    sqlite3_finalize(stmt);
  }
}

// The values the damaged file at `path` still holds, read from a copy (`copy`) so the file stays
// as it was. `with_journal`: read the copy together with its journal.
salvage_result salvage_rows(const std::filesystem::path& path, const std::string& copy_name,
                            bool with_journal, const sqlite_store::salvage_filter& keep) {
  salvage_result out;
  const std::filesystem::path copy = copy_name;
  const std::string copy_wal = copy.string() + "-wal";
  std::error_code ec;
  std::filesystem::remove(copy_wal, ec);
  std::filesystem::remove(copy.string() + "-shm", ec);
  if (!copy_plain(path, copy)) return out;
  if (with_journal && is_regular(path.string() + "-wal"))
    copy_plain(path.string() + "-wal", copy_wal);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    salvage_tables(db, keep, out);
  }
  sqlite3_close_v2(db);
  for (const std::string& p : {copy.string(), copy_wal, copy.string() + "-shm"})
    std::filesystem::remove(p, ec);
  return out;
}

// The tables, the identity and the mark of a new profile, as one script.
std::string schema_script(bool with_profile, const std::string& id) {
  std::string sql;
  if (with_profile) sql += std::string(create_sql) + "; ";
  sql += std::string(identity_sql) + "; " + stamp_sql + "; INSERT INTO identity VALUES ('" + id +
         "'); INSERT INTO stamp VALUES ('" + id +
         "', 0); PRAGMA application_id = " + std::to_string(sqlite_store::application_id) +
         "; PRAGMA user_version = " + std::to_string(sqlite_store::schema_version) + "; ";
  return sql;
}

void bind_value(sqlite3_stmt* upsert, const std::string& key, const store_value& value) {
  sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const int32_t* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_text(upsert, 2, "int", 3, SQLITE_STATIC);
    sqlite3_bind_int64(upsert, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_text(upsert, 2, "float", 5, SQLITE_STATIC);
    sqlite3_bind_int64(upsert, 3, std::bit_cast<uint32_t>(*f));
  } else {
    const std::string& text = std::get<std::string>(value);
    sqlite3_bind_text(upsert, 2, "string", 6, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
}

// Makes a whole new profile holding `rows` under "<path>.new" and only then renames it to
// `target` (never replacing a file there), so a kill leaves either no profile or a whole one,
// never an empty file in the profile's place. What a killed build left is ours to drop.
bool build_fresh(const std::filesystem::path& path, const std::filesystem::path& target,
                 const std::vector<std::pair<std::string, store_value>>& rows,
                 std::string& reason) {
  const std::string fresh = path.string() + ".new";
  for (const std::string& p : {fresh, fresh + "-journal"})
    if (is_regular(p)) ::unlink(p.c_str());
  // Made here with the player's-data mode, which SQLite's journal files copy.
  const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    reason = "create " + fresh + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    rc = exec(db, ("BEGIN IMMEDIATE; " + schema_script(true, random_id())).c_str());
  }
  sqlite3_stmt* upsert = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, upsert_sql, -1, &upsert, nullptr);
  for (size_t i = 0; rc == SQLITE_OK && i < rows.size(); ++i) {
    bind_value(upsert, rows[i].first, rows[i].second);
    rc = sqlite3_step(upsert);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
  }
  sqlite3_finalize(upsert);
  if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
  if (rc != SQLITE_OK) reason = db_error(db, "make a new profile");
  sqlite3_close_v2(db);
  if (rc == SQLITE_OK && !rename_no_replace(fresh, target)) {
    reason = "rename " + fresh + ": " + std::strerror(errno);
    rc = SQLITE_CANTOPEN;
  }
  if (rc != SQLITE_OK) {
    ::unlink(fresh.c_str());
    return false;
  }
  return true;
}

std::string read_small_file(const std::string& p) {
  std::string text;
  if (FILE* f = std::fopen(p.c_str(), "rb")) {
    char buf[4096];
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    text.assign(buf, n);
    std::fclose(f);
  }
  return text;
}

bool write_small_file(const std::string& p, const std::string& text) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// What a file tells of itself: its identity and its stamp; false when it has none to tell.
struct file_stamp {
  std::string id, stamp_id;
  int64_t commits = 0;
};

bool read_stamp(sqlite3* db, file_stamp& out) {
  return query_text(db, "SELECT id FROM identity", out.id) == SQLITE_OK &&
         query_text(db, "SELECT id FROM stamp", out.stamp_id) == SQLITE_OK &&
         query_int(db, "SELECT commits FROM stamp", out.commits) == SQLITE_OK && !out.id.empty();
}

// The stamp of `path` alone, its journals not read (the file opened as immutable).
bool stamp_of_file_alone(const std::filesystem::path& path, file_stamp& out) {
  std::string uri = "file:";
  for (const char c : path.string()) {
    if (c == '?' || c == '#' || c == '%') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  uri += "?immutable=1";
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
                SQLITE_OK &&
            read_stamp(db, out);
  sqlite3_close_v2(db);
  return ok;
}

// Why the journal `suffix` beside `path` is not the file's own (another profile's, or older than
// the file), or empty when it is or cannot be told. The pair is tried on copies, so neither the
// file nor the journal changes.
std::string journal_problem(const std::filesystem::path& path, const char* suffix) {
  const std::string journal = path.string() + suffix;
  std::error_code ec;
  if (!is_regular(journal) || std::filesystem::file_size(journal, ec) == 0 || ec) return {};
  file_stamp alone;
  if (!stamp_of_file_alone(path, alone)) return {};  // the open that follows judges the file
  const std::string copy = path.string() + ".check";
  for (const char* s : journal_suffixes) std::filesystem::remove(copy + s, ec);
  std::string problem;
  if (copy_plain(path, copy) && copy_plain(journal, copy + suffix)) {
    sqlite3* db = nullptr;
    file_stamp with;
    const bool read =
        sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        (sqlite3_extended_result_codes(db, 1), read_stamp(db, with));
    const bool hot_rollback = std::string_view(suffix) == "-journal";
    if (!read) {
      problem = "it does not read with the file (" + one_line(db_error(db, "read")) + ")";
    } else if (with.id != alone.id || with.stamp_id != alone.id) {
      problem = "it belongs to another profile";
    } else if (with.commits < alone.commits - (hot_rollback ? 1 : 0)) {
      // A rollback journal undoes the one commit it was written for, never more.
      problem = "it is older than the file (commit " + std::to_string(with.commits) + " of " +
                std::to_string(alone.commits) + ")";
    }
    if (db != nullptr) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
  }
  std::filesystem::remove(copy, ec);
  for (const char* s : journal_suffixes) std::filesystem::remove(copy + s, ec);
  return problem;
}

// Moves a journal that is not the profile's own to "<journal>.stray-<N>" (with the write-ahead
// journal's index, which describes it); the new name, or empty when it could not be moved.
std::string move_stray_journal(const std::filesystem::path& path, const char* suffix) {
  const std::string journal = path.string() + suffix;
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = journal + ".stray-" + std::to_string(n);
    if (path_exists(aside)) continue;
    if (!rename_no_replace(journal, aside)) {
      if (errno == EEXIST) continue;
      return {};
    }
    if (std::string_view(suffix) == "-wal" && is_regular(path.string() + "-shm"))
      rename_no_replace(path.string() + "-shm", path.string() + "-shm.stray-" + std::to_string(n));
    return aside;
  }
  return {};
}

}  // namespace

std::string profile_path_problem(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};  // absent (or unreachable: open will say)
  if (S_ISREG(st.st_mode)) return {};
  const char* what = S_ISDIR(st.st_mode)                          ? "a folder"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                     : S_ISFIFO(st.st_mode)                       ? "a pipe"
                     : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                  : "not a regular file";
  return path.string() + " is " + what + ", not a profile file";
}

std::unique_ptr<sqlite_store> sqlite_store::in_memory() {
  return std::unique_ptr<sqlite_store>(new sqlite_store(nullptr));
}

std::unique_ptr<sqlite_store> sqlite_store::open(const std::filesystem::path& path, debug_log& log,
                                                 salvage_filter salvage) {
  std::unique_ptr<sqlite_store> store(new sqlite_store(&log));
  if (path.empty() || path == ":memory:") return store;
  store->path_ = path;
  store->mode_ = mode::unsaved;
  const std::string unsaved = "; this session's progress will not be saved";

  // A folder or a device under the profile's name is never opened, let alone moved aside.
  if (std::string problem = profile_path_problem(path); !problem.empty()) {
    store->refused_ = true;
    store->tell("profile: " + problem + "; left it alone" + unsaved);
    store->save_problem_ = store->notice_;
    return store;
  }

  std::error_code ec;
  if (path.has_parent_path()) create_private_dirs(path.parent_path(), ec);
  if (ec) {
    store->tell("profile: cannot create the folder of " + path.string() + " (" + ec.message() +
                ")" + unsaved);
    store->save_problem_ = store->notice_;
    return store;
  }
  // Two sessions on one profile would each write back what they hold, and one's progress would
  // vanish: the second is refused before it reads anything.
  if (std::string busy; !store->take_lock(busy)) {
    store->in_use_ = true;
    store->tell(busy);
    store->save_problem_ = store->notice_;
    return store;
  }
  // A start killed while it set a damaged profile aside is finished before anything else.
  if (std::string finished = store->finish_set_aside(); !finished.empty()) store->tell(finished);
  if (std::string moved = move_orphan_journals(path); !moved.empty()) store->note(moved);
  // SQLite plays back a journal beside the file before anything can look at it: one that is not
  // this profile's own would bring another's progress in, or take ours back.
  for (const char* suffix : {"-journal", "-wal"}) {
    const std::string problem = journal_problem(path, suffix);
    if (problem.empty()) continue;
    const std::string journal = path.string() + suffix;
    const std::string aside = move_stray_journal(path, suffix);
    if (aside.empty()) {
      store->tell("profile: " + journal + " does not belong to " + path.string() + " (" + problem +
                  ") and could not be moved (" + std::strerror(errno) + ")" + unsaved);
      store->save_problem_ = store->notice_;
      return store;
    }
    store->tell("profile: " + journal + " does not belong to " + path.string() + " (" + problem +
                "); moved it to " + aside + " and left the profile as it was");
  }

  std::string reason;
  open_status status = store->open_file(reason);
  reason = one_line(reason);
  if (status == open_status::damaged) {
    const bool foreign = store->foreign_journal_;
    store->close_db(false);
    store->values_.clear();
    // One recoverable step: the fresh profile (with what could be read of the old one) is made
    // whole beside the file, the line that tells is written down, the damaged file is moved
    // aside, and only then does the fresh one take its name. A start killed anywhere in it
    // finds the step undone or finishes it (finish_set_aside).
    const std::string base = path.string();
    const std::string aside = next_aside(path);
    // A journal from another profile is not read back: only the file's own pages are ours.
    salvage_result saved;
    if (salvage && !aside.empty())
      saved = salvage_rows(path, aside + ".salvage", !foreign, salvage);
    std::string line = "profile: " + base + " is damaged or not a Prowl profile (" + reason +
                       "); moved it to " + aside + " and started a fresh profile";
    if (salvage) {
      line += ", recovering " + std::to_string(saved.kept.size()) + " key" +
              (saved.kept.size() == 1 ? "" : "s") + " of " + std::to_string(saved.rows);
    }
    std::string why;
    if (aside.empty()) {
      errno = EEXIST;
      why = "no free name to move it to";
    } else if (!build_fresh(path, base + ".ready", saved.kept, why)) {
      errno = EIO;
    } else if (!write_small_file(base + ".notice", line) || !set_aside_to(path, aside)) {
      why = std::strerror(errno);
      ::unlink((base + ".ready").c_str());
      ::unlink((base + ".notice").c_str());
    } else if (!rename_no_replace(base + ".ready", path)) {
      why = std::strerror(errno);
    }
    if (!why.empty()) {
      store->tell("profile: " + base + " is damaged (" + reason +
                  ") and could not be moved aside (" + one_line(why) + ")" + unsaved);
      store->save_problem_ = store->notice_;
      return store;
    }
    status = store->open_file(reason);
    reason = one_line(reason);
    store->tell(line);
    ::unlink((base + ".notice").c_str());
  }
  const int failed_with = store->db_ != nullptr ? sqlite3_extended_errcode(store->db_) : SQLITE_OK;
  const bool disk_full = (failed_with & 0xff) == SQLITE_FULL || failed_with == SQLITE_IOERR_SHMSIZE;
  if (status == open_status::unavailable && store->read_without_writing()) {
    // The player's progress is there to play with; saving is retried at every commit.
    store->mode_ = mode::file;
    store->reopen_ = true;
    store->failing_ = true;
    store->save_problem_ = disk_full
                               ? "profile: the disk is full; read " + path.string() +
                                     " without writing, and progress is not being saved (retrying)"
                               : "profile: cannot write to " + path.string() + " (" + reason +
                                     "); progress is not being saved (retrying)";
    store->say(store->save_problem_);
    return store;
  }
  if (status != open_status::ok) {
    store->close_db(false);
    store->values_.clear();
    store->mode_ = mode::unsaved;
    store->tell("profile: cannot open " + path.string() + " (" + reason + ")" + unsaved);
    store->save_problem_ = store->notice_;
    return store;
  }
  store->mode_ = mode::file;
  if (sqlite3_db_readonly(store->db_, "main") == 1) {
    // Said at once, not at the first commit: the player should know before playing.
    store->reopen_ = true;
    store->failing_ = true;
    store->save_problem_ =
        "profile: " + path.string() + " is read-only; progress is not being saved (retrying)";
    store->say(store->save_problem_);
  }
  return store;
}

// After an open that failed for want of write access (a folder that takes no journal files),
// reads the rows from the file alone. Not when a journal holds changes the file lacks: reading
// the file without them would play on from older progress.
bool sqlite_store::read_without_writing() {
  const int code = db_ != nullptr ? sqlite3_extended_errcode(db_) & 0xff : 0;
  // A full disk fails the journal's index or its first write, never the reading of the file.
  if (code != SQLITE_READONLY && code != SQLITE_CANTOPEN && code != SQLITE_PERM &&
      code != SQLITE_FULL && code != SQLITE_IOERR)
    return false;
  std::error_code ec;
  const auto journal = std::filesystem::file_size(path_.string() + "-wal", ec);
  if (!ec && journal > 0) return false;
  close_db(false);
  values_.clear();
  std::string why;
  if (open_file(why, true) != open_status::ok) {
    close_db(false);
    values_.clear();
    return false;
  }
  return true;
}

std::string sqlite_store::finish_set_aside() {
  const std::string base = path_.string();
  // A fresh profile whose build was killed holds nothing that is not still in the file.
  for (const std::string& p : {base + ".new", base + ".new-journal"})
    if (is_regular(p)) ::unlink(p.c_str());
  const std::string ready = base + ".ready";
  const std::string notice = base + ".notice";
  const std::string told = read_small_file(notice);
  std::string line;
  if (is_regular(ready)) {
    if (path_exists(path_)) {
      // Killed before the damaged file moved: the next open sets it aside all over again.
      ::unlink(ready.c_str());
      ::unlink(notice.c_str());
      return {};
    }
    // The damaged file is aside; its journal may still be here, and must join it first.
    if (std::string moved = move_orphan_journals(path_); !moved.empty()) note(moved);
    if (!rename_no_replace(ready, path_)) return {};
    line = "profile: the last start was stopped while it set a damaged profile aside; finished";
  } else if (!told.empty() || is_regular(notice)) {
    line = "profile: the last start was stopped before it could say";
  } else {
    return {};
  }
  ::unlink(notice.c_str());
  return told.empty() ? line : line + ": " + one_line(told);
}

bool sqlite_store::take_lock(std::string& told) {
  const std::string lock = path_.string() + ".lock";
  lock_fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A folder we may not write may still hold the lock file of a session that could.
  if (lock_fd_ < 0) lock_fd_ = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (lock_fd_ < 0) return true;
  if (::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) {
    // The holder's process id, for the line the next session shows.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lock_fd_, 0) == 0 && ::pwrite(lock_fd_, pid.data(), pid.size(), 0) < 0) {
      // Only the message of a refused session loses the number.
    }
    return true;
  }
  if (errno != EWOULDBLOCK) return true;  // a file system without locks: nothing to guard with
  char buf[32] = {};
  const ssize_t got = ::pread(lock_fd_, buf, sizeof buf - 1, 0);
  std::string holder = got > 0 ? std::string(buf, static_cast<size_t>(got)) : "";
  holder.erase(
      std::find_if(holder.begin(), holder.end(), [](char c) { return c < '0' || c > '9'; }),
      holder.end());
  ::close(lock_fd_);
  lock_fd_ = -1;
  told = "profile: " + path_.string() + " is open in another Prowl session" +
         (holder.empty() ? "" : " (process " + holder + ")") +
         "; close that one first (this session does not read or save it)";
  return false;
}

sqlite_store::open_status sqlite_store::open_file(std::string& reason, bool read_only) {
  foreign_journal_ = false;
  if (std::string problem = profile_path_problem(path_); !problem.empty()) {
    reason = problem;
    return open_status::unavailable;
  }
  if (read_only) {
    // immutable: no locks and no shared-memory file, which a read-only folder could not hold.
    std::string uri = "file:";
    for (const char c : path_.string()) {
      if (c == '?' || c == '#' || c == '%') {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        uri += hex;
      } else {
        uri += c;
      }
    }
    uri += "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
      reason = db_error(db_, "open");
      return open_status::unavailable;
    }
    return read_profile(reason, true);
  }
  // A new profile is made whole beside its place and renamed in: a file found at the path is
  // never one this start made, so an empty one is a damaged profile, not a new one.
  if (!path_exists(path_) && errno == ENOENT && !build_fresh(path_, path_, {}, reason))
    return open_status::unavailable;
  // An old file made with a looser mode is tightened, so SQLite's journal files (which copy the
  // mode of their database) are private too.
  const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    struct stat own {};
    if (::fstat(fd, &own) == 0 && S_ISREG(own.st_mode) && own.st_uid == ::geteuid() &&
        (own.st_mode & 077) != 0)
      ::fchmod(fd, 0600);
    ::close(fd);
    // A session that found the file read-only left its journal files read-only too (they take
    // the file's mode): once the file is writable again they must be, or every commit fails.
    for (const char* suffix : {"-wal", "-shm"}) {
      const std::string journal = path_.string() + suffix;
      const int jfd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (jfd < 0) continue;
      struct stat st {};
      if (::fstat(jfd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
          (st.st_mode & 0777) != 0600)
        ::fchmod(jfd, 0600);
      ::close(jfd);
    }
  }
  const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    reason = db_error(db_, "open");
    return is_damage(rc) ? open_status::damaged : open_status::unavailable;
  }
  return read_profile(reason, false);
}

// Checks what the fresh handle opened and loads its rows; a writable handle also makes the
// tables of a new file and sets the journal.
sqlite_store::open_status sqlite_store::read_profile(std::string& reason, bool read_only) {
  int rc = SQLITE_OK;
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game or the profile tool may hold the lock for a moment.
  sqlite3_busy_timeout(db_, 250);

  int64_t app_id = 0;
  int64_t version = 0;
  int64_t objects = 0;
  rc = query_int(db_, "PRAGMA application_id", app_id);
  if (rc == SQLITE_OK) rc = query_int(db_, "PRAGMA user_version", version);
  if (rc == SQLITE_OK) rc = query_int(db_, "SELECT count(*) FROM sqlite_schema", objects);
  if (rc != SQLITE_OK) {
    reason = db_error(db_, "read header");
    return is_damage(rc) ? open_status::damaged : open_status::unavailable;
  }

  if (app_id == 0 && version == 0 && objects == 0 && read_only) {
    reason = "the file is empty";
    return open_status::unavailable;
  } else if (app_id == 0 && version == 0 && objects == 0) {
    // New profiles come whole (build_fresh): an empty file was a profile once, or is another's.
    struct stat st {};
    const long long size = ::stat(path_.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    reason = "the file holds no profile (" + std::to_string(size) + " bytes)";
    return open_status::damaged;
  } else if (app_id != application_id) {
    reason = "application id " + std::to_string(app_id);
    return open_status::damaged;
  } else if (version != schema_version && version != 1) {
    reason = "schema version " + std::to_string(version);
    return open_status::damaged;
  }

  std::string check;
  rc = query_text(db_, "PRAGMA quick_check", check);
  if (rc != SQLITE_OK || check != "ok") {
    reason = rc != SQLITE_OK ? db_error(db_, "check") : "check: " + check;
    return rc == SQLITE_OK || damaged_after_header(rc) ? open_status::damaged
                                                       : open_status::unavailable;
  }
  std::string schema;
  rc = query_text(db_, schema_query, schema);
  if (rc != SQLITE_OK) {
    reason = db_error(db_, "schema");
    return damaged_after_header(rc) ? open_status::damaged : open_status::unavailable;
  }
  if (schema != expected_schema(version)) {
    reason = "the tables are not a profile's";
    return open_status::damaged;
  }

  // Nothing is written to a file before it has shown to be ours.
  const open_status loaded = load_rows(reason);
  if (loaded != open_status::ok) return loaded;
  if (version >= 2) {
    std::string id, stamp_id;
    rc = query_text(db_, "SELECT id FROM identity", id);
    if (rc == SQLITE_OK) rc = query_text(db_, "SELECT id FROM stamp", stamp_id);
    if (rc == SQLITE_OK) rc = query_int(db_, "SELECT commits FROM stamp", commits_);
    if (rc != SQLITE_OK) {
      reason = db_error(db_, "stamp");
      return damaged_after_header(rc) ? open_status::damaged : open_status::unavailable;
    }
    if (id.empty() || id != stamp_id) {
      // The stamp came in with a journal (or a copy) of another profile: the pair was mixed.
      reason = "its journal " + path_.string() + "-wal belongs to another profile";
      foreign_journal_ = true;
      return open_status::damaged;
    }
  }

  if (read_only) return open_status::ok;

#ifdef __EMSCRIPTEN__
  // The browser copies every changed file to IndexedDB after a commit: a WAL and its index would
  // be copied whole each time, a rollback journal is gone again by then.
  const std::string wanted = "delete";
#else
  const std::string wanted = "wal";
#endif
  std::string journal;
  rc = query_text(db_, ("PRAGMA journal_mode = " + wanted).c_str(), journal);
  if (rc != SQLITE_OK) {
    reason = db_error(db_, "journal mode");
    return is_damage(rc) ? open_status::damaged : open_status::unavailable;
  }
  if (journal != wanted) {
    note("profile: " + path_.string() + " keeps journal mode " + journal + " (no " + wanted +
         " journal on this file system)");
  }
  if (exec(db_, "PRAGMA synchronous = NORMAL") != SQLITE_OK) {
    reason = db_error(db_, "synchronous");
    return open_status::unavailable;
  }
  // The profile is a few pages: a journal of thousands (SQLite's default) would take megabytes
  // a small disk may not have. Folded in every 16 pages and cut back to 64 KB when it is.
  sqlite3_wal_autocheckpoint(db_, 16);
  exec(db_, "PRAGMA journal_size_limit = 65536");
  if (version == 1 && sqlite3_db_readonly(db_, "main") != 1) {
    // Profiles of the first schema gain their stamp; their keys stay as they are.
    const open_status upgraded = create_schema(reason, false);
    if (upgraded != open_status::ok) return upgraded;
  }

  if (!prepare_statements(reason)) return open_status::unavailable;

  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    reason = std::string("stat: ") + std::strerror(errno);
    return open_status::unavailable;
  }
  file_dev_ = st.st_dev;
  file_ino_ = st.st_ino;
  return open_status::ok;
}

sqlite_store::open_status sqlite_store::create_schema(std::string& reason, bool with_profile) {
  const std::string sql = "BEGIN IMMEDIATE; " + schema_script(with_profile, random_id()) + "COMMIT";
  const int rc = exec(db_, sql.c_str());
  if (rc != SQLITE_OK) {
    reason = db_error(db_, with_profile ? "create" : "add the stamp");
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return is_damage(rc) ? open_status::damaged : open_status::unavailable;
  }
  commits_ = 0;
  return open_status::ok;
}

sqlite_store::open_status sqlite_store::load_rows(std::string& reason) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM profile", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    reason = db_error(db_, "profile table");
    sqlite3_finalize(stmt);
    // Our mark without our table: not a profile this game can read.
    return damaged_after_header(rc) ? open_status::damaged : open_status::unavailable;
  }
  size_t skipped = 0;
  std::string key;
  store_value value;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!decode_row(stmt, key, value)) {
      ++skipped;
      continue;
    }
    values_.insert_or_assign(key, slot{std::move(value), false});
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    reason = db_error(db_, "read rows");
    values_.clear();
    return damaged_after_header(rc) ? open_status::damaged : open_status::unavailable;
  }
  if (skipped > 0) {
    note("profile: " + path_.string() + ": skipped " + std::to_string(skipped) +
         " row(s) with a value that does not match its type");
  }
  return open_status::ok;
}

bool sqlite_store::prepare_statements(std::string& reason) {
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {"BEGIN IMMEDIATE", &begin_},
      {upsert_sql, &upsert_},
      {"COMMIT", &end_},
      {"ROLLBACK", &rollback_},
      {"UPDATE stamp SET commits = commits + 1", &stamp_},
  };
  for (const auto& [sql, target] : statements) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr) != SQLITE_OK) {
      reason = db_error(db_, "prepare");
      return false;
    }
  }
  return true;
}

void sqlite_store::close_db(bool checkpoint) {
  for (sqlite3_stmt** stmt : {&begin_, &upsert_, &end_, &rollback_, &stamp_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_ == nullptr) return;
  // A file we are about to move aside is left exactly as we found it.
  if (!checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

sqlite_store::~sqlite_store() {
  if (!commit()) note("profile: the last changes could not be saved to " + path_.string());
  close_db(true);
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

void sqlite_store::tell(const std::string& line) {
  notice_ = line;
  say(line);
}

void sqlite_store::say(const std::string& line) const {
  note(line);
  std::cerr << line << '\n';
}

void sqlite_store::note(const std::string& line) const {
  if (log_ != nullptr) log_->write(line);
}

int32_t sqlite_store::get_int(std::string_view key, int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int32_t* v = std::get_if<int32_t>(&it->second.value);
  return v != nullptr ? *v : def;
}

float sqlite_store::get_float(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* v = std::get_if<float>(&it->second.value);
  return v != nullptr ? *v : def;
}

std::string sqlite_store::get_string(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const std::string* v = std::get_if<std::string>(&it->second.value)) return *v;
  }
  return std::string(def);
}

void sqlite_store::set_int(std::string_view key, int32_t value) { write(key, store_value{value}); }

void sqlite_store::set_float(std::string_view key, float value) { write(key, store_value{value}); }

void sqlite_store::set_string(std::string_view key, std::string_view value) {
  write(key, store_value{std::string(value)});
}

void sqlite_store::write(std::string_view key, store_value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), slot{std::move(value), false}).first;
  } else if (same_value(it->second.value, value)) {
    return;
  } else {
    it->second.value = std::move(value);
  }
  if (!it->second.dirty) {
    it->second.dirty = true;
    dirty_.push_back(&*it);
  }
}

std::optional<store_value> sqlite_store::find(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second.value;
}

std::vector<std::pair<std::string, store_value>> sqlite_store::entries() const {
  std::vector<std::pair<std::string, store_value>> out;
  out.reserve(values_.size());
  for (const auto& [key, s] : values_) out.emplace_back(key, s.value);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

sqlite_store::file_state sqlite_store::check_file(std::string& reason) const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    const int error = errno;
    reason = std::string("the file is gone: ") + std::strerror(error);
    return error == ENOENT ? file_state::missing : file_state::other;
  }
  // Without a handle (a new file could not be made) no inode can be ours, even a reused one.
  if (db_ == nullptr || st.st_dev != file_dev_ || st.st_ino != file_ino_) {
    reason = "the file was replaced by another";
    return file_state::other;
  }
  return file_state::ours;
}

bool sqlite_store::reopen_missing_file(std::string& reason) {
  // The handle still writes to the deleted file; what is in memory is the whole profile.
  close_db(false);
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  if (ec) {
    reason = "cannot create the folder: " + ec.message();
    return false;
  }
  if (open_file(reason) != open_status::ok) {
    close_db(false);
    return false;
  }
  for (auto& entry : values_) {
    if (!entry.second.dirty) {
      entry.second.dirty = true;
      dirty_.push_back(&entry);
    }
  }
  note("profile: " + path_.string() + " was deleted; writing the whole profile to a new file");
  return true;
}

bool sqlite_store::fail_commit(const std::string& reason, int rc) {
  roll_back();
  // A handle that found the file read-only stays so; the next try opens the file afresh.
  if ((rc & 0xff) == SQLITE_READONLY) reopen_ = true;
  if (!failing_) {
    save_problem_ = "profile: could not save to " + path_.string() + " (" + one_line(reason) +
                    "); progress is not being saved (retrying)";
    say(save_problem_);
    failing_ = true;
  }
  return false;
}

bool sqlite_store::reopen_after_error(std::string& reason) {
  close_db(false);
  // What is in memory is the profile, unsaved changes and all: the rows the fresh handle reads
  // from the file are older and must not be taken over it.
  map_type kept;
  kept.swap(values_);
  const open_status status = open_file(reason);
  values_.swap(kept);
  if (status != open_status::ok) {
    close_db(false);
    return false;
  }
  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file is read-only";
    return false;
  }
  reopen_ = false;
  return true;
}

// One transaction of every dirty key and the stamp; SQLITE_DONE, or the code with `why`.
int sqlite_store::write_dirty(std::string& why) {
  int rc = sqlite3_step(begin_);
  sqlite3_reset(begin_);
  if (rc != SQLITE_DONE) {
    why = db_error(db_, "begin");
    return rc;
  }
  for (auto it : dirty_) {
    const std::string& key = it->first;
    bind_value(upsert_, key, it->second.value);
    rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
      why = db_error(db_, "write " + key);
      return rc;
    }
  }
  rc = sqlite3_step(stamp_);
  sqlite3_reset(stamp_);
  if (rc != SQLITE_DONE) {
    why = db_error(db_, "stamp");
    return rc;
  }
  rc = sqlite3_step(end_);
  sqlite3_reset(end_);
  if (rc != SQLITE_DONE) why = db_error(db_, "commit");
  return rc;
}

void sqlite_store::roll_back() {
  if (db_ != nullptr && !sqlite3_get_autocommit(db_)) {
    sqlite3_reset(rollback_);
    sqlite3_step(rollback_);
    sqlite3_reset(rollback_);
  }
}

void sqlite_store::checkpoint() {
  if (db_ == nullptr || mode_ != mode::file || reopen_) return;
  // Folds the journal into the file and cuts it back to nothing, so it never holds more than a
  // scene's commits.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

bool sqlite_store::commit() {
  if (dirty_.empty()) return true;
  if (mode_ == mode::memory) {
    for (auto it : dirty_) it->second.dirty = false;
    dirty_.clear();
    return true;
  }
  if (mode_ == mode::unsaved) return false;

  std::string reason;
  if (reopen_ && !reopen_after_error(reason)) return fail_commit(reason);
  // Writing through a handle whose file was deleted or replaced would "succeed" into nowhere.
  switch (check_file(reason)) {
    case file_state::ours:
      break;
    case file_state::missing:
      if (!reopen_missing_file(reason)) return fail_commit(reason);
      break;
    case file_state::other:
      return fail_commit(reason);
  }

  std::string why;
  int rc = write_dirty(why);
  if ((rc & 0xff) == SQLITE_FULL) {
    // The journal may hold what the file already has: fold it in, give its room back, retry.
    roll_back();
    checkpoint();
    rc = write_dirty(why);
  }
  if (rc != SQLITE_DONE) return fail_commit(why, rc);

  ++commits_;
  for (auto it : dirty_) it->second.dirty = false;
  dirty_.clear();
  if (failing_) {
    say("profile: saving to " + path_.string() + " works again");
    save_problem_.clear();
    failing_ = false;
  }
  return true;
}

}  // namespace prowl
