// The profile in the hard cases: saves that fail and recover, damaged files carried over by key,
// paths that are not files, journals that belong elsewhere, file modes, and many kills.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <thread>

#include "engine/file_bytes.h"
#include "services/analytics_sink.h"
#include "services/scratch_dir.h"
#include "services/sqlite_store.h"
#include "support/file_modes.h"
#include "support/killed_writer.h"
#include "support/native_only.h"

namespace prowl {
namespace {

using prowl::testing::scratch_dir;
namespace fs = std::filesystem;

std::string read_file(const fs::path& p) { return read_file_bytes<std::string>(p).value_or(""); }

void raw_sql(const fs::path& p, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

unsigned mode_of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777U : 0U;
}

class ProfileSafety : public ::testing::Test {
 protected:
  std::unique_ptr<sqlite_store> open_game() {
    ::testing::internal::CaptureStderr();
    auto store = open_profile_store(db_path, log);
    err = ::testing::internal::GetCapturedStderr();
    return store;
  }

  scratch_dir dir;
  fs::path db_path = dir / "data" / "profile.db";
  memory_log log;
  std::string err;
};

// A disk that fills mid-session (the file size limit stands in): the player is told at once on
// stderr, the banner line stays while it fails, and the recovery is told too.
TEST_F(ProfileSafety, SaveFailureIsToldAndItsEndToo) {
  PROWL_NATIVE_ONLY("forks a child with a file size limit");
  const fs::path err_file = dir / "stderr.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const int fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || dup2(fd, 2) < 0) _exit(20);
    memory_log child_log;
    auto store = sqlite_store::open(db_path, child_log);
    store->set_int("Cash", 10);
    if (!store->commit() || !store->save_problem().empty()) _exit(10);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = 64 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(11);
    store->set_string("Name", std::string(1 << 20, 'n'));
    if (store->commit() || store->flush()) _exit(12);
    if (store->save_problem().find("not being saved") == std::string::npos) _exit(13);
    if (store->commit()) _exit(14);  // a second failure: still one line told
    if (setrlimit(RLIMIT_FSIZE, &saved) != 0) _exit(15);
    if (!store->commit() || !store->save_problem().empty()) _exit(16);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::string told = read_file(err_file);
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2) << told;
  EXPECT_NE(told.find("could not save to " + db_path.string()), std::string::npos) << told;
  EXPECT_NE(told.find("works again"), std::string::npos) << told;
}

// A profile the player may not write (a read-only file, or a folder that takes no journal): told
// at open, the game plays on from memory, and the next commit once writing works saves it all.
TEST_F(ProfileSafety, ReadOnlyFileOrFolderIsToldAndSavingResumes) {
  PROWL_NATIVE_ONLY("forks a child held to file modes");
  struct row {
    const char* name;
    fs::path locked;
    mode_t locked_mode, open_mode;
  };
  const fs::path folder = db_path.parent_path();
  for (const row& r :
       {row{"read-only file", db_path, 0400, 0600}, row{"read-only folder", folder, 0500, 0700}}) {
    SCOPED_TRACE(r.name);
    fs::remove_all(folder);
    { open_game()->set_int("Cash", 10); }
    ASSERT_EQ(::chmod(r.locked.c_str(), r.locked_mode), 0);
    const fs::path err_file = dir / "stderr.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || dup2(fd, 2) < 0) _exit(20);
      if (!testing::obey_file_modes()) _exit(21);
      const fs::path probe = folder / "probe";
      const bool held = r.locked == db_path ? ::open(db_path.c_str(), O_WRONLY) < 0
                                            : ::mkdir(probe.c_str(), 0700) != 0;
      if (!held) _exit(22);
      memory_log child_log;
      auto store = open_profile_store(db_path, child_log);
      if (store->get_int("Cash") != 10) _exit(10);
      if (store->save_problem().find("not being saved") == std::string::npos) _exit(11);
      store->set_int("Cash", 20);
      if (store->commit() || store->flush()) _exit(12);
      if (store->save_problem().empty()) _exit(13);  // the banner line stays
      if (::chmod(r.locked.c_str(), r.open_mode) != 0) _exit(14);
      if (!store->commit() || !store->save_problem().empty()) _exit(15);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::string told = read_file(err_file);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2) << told;
    EXPECT_NE(told.find("not being saved"), std::string::npos) << told;
    EXPECT_NE(told.find("saving to " + db_path.string() + " works again"), std::string::npos)
        << told;
    EXPECT_EQ(open_game()->get_int("Cash"), 20);
  }
}

// One changed byte in the table's text: SQLite still opens the file but its check fails. The file
// is set aside, and the values the key table knows come over into the fresh profile.
TEST_F(ProfileSafety, DamagedSchemaIsSetAsideAndItsKeysRecovered) {
  PROWL_NATIVE_ONLY("reads back its own standard error");
  {
    auto store = open_game();
    store->set_int("Cash", 1234);
    store->set_string("Name", "Rani");
    store->set_float("Experience", 40.5F);
    store->set_int("NotAGameKey", 3);
    store->set_string("Diamond", "typed wrong");
  }
  raw_sql(db_path,
          "PRAGMA writable_schema = ON;"
          "UPDATE sqlite_schema SET sql = replace(sql, 'typeof', 'typeog') WHERE name = 'profile'");
  const std::string damaged = read_file(db_path);

  auto store = open_game();
  const fs::path aside = db_path.string() + ".damaged-1";
  EXPECT_EQ(read_file(aside), damaged) << "the damaged file is kept as it was";
  ASSERT_TRUE(store->persistent());
  EXPECT_TRUE(store->save_problem().empty());
  EXPECT_EQ(store->get_int("Cash"), 1234);
  EXPECT_EQ(store->get_string("Name", ""), "Rani");
  EXPECT_EQ(store->get_float("Experience", 0), 40.5F);
  EXPECT_FALSE(store->find("NotAGameKey"));
  EXPECT_FALSE(store->find("Diamond"));
  EXPECT_EQ(err, store->notice() + "\n");
  EXPECT_NE(err.find("moved it to " + aside.string()), std::string::npos) << err;
  EXPECT_NE(err.find("recovering 3 keys of 5"), std::string::npos) << err;
  store.reset();
  EXPECT_EQ(open_game()->get_int("Cash"), 1234) << "the recovered keys were saved";
  EXPECT_TRUE(err.empty()) << err;
}

// A table or a column renamed by another tool makes the file no profile of ours, but its values
// are still there: they are read by position and kept where each value fits its type.
TEST_F(ProfileSafety, RenamedTableOrColumnStillGivesItsValues) {
  for (const char* rename :
       {"ALTER TABLE profile RENAME TO kept_values", "ALTER TABLE profile RENAME COLUMN value TO v",
        "ALTER TABLE profile RENAME COLUMN key TO k"}) {
    SCOPED_TRACE(rename);
    fs::remove_all(db_path.parent_path());
    {
      auto store = open_game();
      store->set_int("Cash", 1234);
      store->set_string("Name", "Rani");
      store->set_float("Experience", 40.5F);
    }
    raw_sql(db_path, rename);
    auto store = open_game();
    EXPECT_TRUE(fs::exists(db_path.string() + ".damaged-1"));
    EXPECT_EQ(store->get_int("Cash"), 1234);
    EXPECT_EQ(store->get_string("Name", ""), "Rani");
    EXPECT_EQ(store->get_float("Experience", 0), 40.5F);
    EXPECT_NE(store->notice().find("recovering 3 keys of 3"), std::string::npos) << store->notice();
  }
}

// A folder or a device where the profile should be is never moved, whatever it holds.
TEST_F(ProfileSafety, OnlyARegularFileIsEverSetAside) {
  PROWL_NATIVE_ONLY(
      "folders and devices of the host; the browser keeps its profile at a path of its own");
  { open_game()->set_int("Cash", 7); }
  for (const fs::path& target : {db_path.parent_path(), fs::path("/dev/null")}) {
    SCOPED_TRACE(target.string());
    ::testing::internal::CaptureStderr();
    auto store = open_profile_store(target, log);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store->refused());
    EXPECT_FALSE(store->persistent());
    EXPECT_NE(told.find("not a profile file"), std::string::npos) << told;
    EXPECT_FALSE(fs::exists(target.string() + ".damaged-1"));
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(open_game()->get_int("Cash"), 7) << "the profile inside the folder is untouched";
}

// A journal beside the profile that is not its own (another profile's write-ahead journal or hot
// rollback journal, or a stale copy of its own) would be played back into it by SQLite. It is
// looked at first, moved aside with the profile left as it was, and the line names it.
TEST_F(ProfileSafety, JournalThatIsNotTheProfilesOwnIsMovedAsideBeforeItIsRead) {
  PROWL_NATIVE_ONLY("the write-ahead journal; the browser uses a rollback journal");
  const fs::path other = dir / "other" / "profile.db";
  memory_log quiet;
  struct row {
    const char* name;
    const char* suffix;
    std::function<std::string()> make;  // leaves our profile at Cash 2, returns the journal
  };
  const auto ours_at_two = [&] {
    fs::remove_all(db_path.parent_path());
    fs::remove_all(other.parent_path());
    auto store = sqlite_store::open(db_path, quiet);
    store->set_int("Cash", 2);
  };
  const row rows[] = {
      {"another profile's write-ahead journal", "-wal",
       [&] {
         ours_at_two();
         auto writer = sqlite_store::open(other, quiet);
         writer->set_int("Cash", 1);
         writer->set_string("Name", "Someone else");
         EXPECT_TRUE(writer->commit());
         return read_file(other.string() + "-wal");
       }},
      {"another profile's hot rollback journal", "-journal",
       [&] {
         ours_at_two();
         { sqlite_store::open(other, quiet)->set_string("Name", "Someone else"); }
         sqlite3* db = nullptr;
         EXPECT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db,
                                "PRAGMA journal_mode = DELETE; PRAGMA synchronous = OFF; BEGIN;"
                                "UPDATE profile SET value = 'Changed' WHERE key = 'Name';"
                                "UPDATE stamp SET commits = commits + 1;",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         const std::string journal = read_file(other.string() + "-journal");  // as a crash left it
         sqlite3_close_v2(db);
         return journal;
       }},
      {"a stale copy of its own write-ahead journal", "-wal",
       [&] {
         fs::remove_all(db_path.parent_path());
         auto writer = sqlite_store::open(db_path, quiet);
         writer->set_int("Cash", 1);
         EXPECT_TRUE(writer->commit());
         const std::string stale = read_file(db_path.string() + "-wal");
         writer->set_int("Cash", 2);
         EXPECT_TRUE(writer->commit());
         writer.reset();
         return stale;
       }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string journal = r.make();
    ASSERT_FALSE(journal.empty());
    const fs::path beside = db_path.string() + r.suffix;
    std::ofstream(beside, std::ios::binary) << journal;

    auto store = open_game();
    const fs::path aside = beside.string() + ".stray-1";
    EXPECT_EQ(store->get_int("Cash"), 2) << err;
    EXPECT_EQ(store->get_string("Name", "none"), "none");
    EXPECT_TRUE(read_file(aside) == journal) << "the journal is kept as it was";
    EXPECT_FALSE(fs::exists(db_path.string() + ".damaged-1")) << "the profile was set aside";
    EXPECT_NE(err.find(beside.string() + " does not belong to " + db_path.string()),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("moved it to " + aside.string()), std::string::npos) << err;
    EXPECT_EQ(store->notice() + "\n", err);
    store.reset();
    EXPECT_EQ(open_game()->get_int("Cash"), 2);
    EXPECT_TRUE(err.empty()) << err;
  }
}

// A kill between the renames of a set-aside leaves the damaged file's journal behind; the next
// open must neither replay it into the fresh profile nor delete it.
TEST_F(ProfileSafety, JournalLeftByAHalfDoneSetAsideJoinsItsFile) {
  PROWL_NATIVE_ONLY("the write-ahead journal; the browser uses a rollback journal");
  memory_log quiet;
  auto writer = sqlite_store::open(db_path, quiet);
  writer->set_int("Cash", 99);
  ASSERT_TRUE(writer->commit());
  const std::string journal = read_file(db_path.string() + "-wal");
  ASSERT_FALSE(journal.empty());
  fs::copy_file(db_path, db_path.string() + ".damaged-1");
  writer.reset();
  std::ofstream(db_path.string() + "-wal", std::ios::binary) << journal;
  fs::remove(db_path);

  auto store = open_game();
  EXPECT_EQ(store->get_int("Cash", -1), -1) << "a fresh profile, nothing replayed into it";
  EXPECT_EQ(read_file(db_path.string() + ".damaged-1-wal"), journal);
  EXPECT_TRUE(store->notice().empty());
}

// The first schema's profiles keep their keys and gain the stamp; nothing is set aside.
TEST_F(ProfileSafety, FirstSchemaProfileIsKept) {
  fs::create_directories(db_path.parent_path());
  raw_sql(db_path,
          "CREATE TABLE profile ( key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value ANY NOT "
          "NULL, CHECK ((type = 'int' AND typeof(value) = 'integer'         AND value BETWEEN "
          "-2147483648 AND 2147483647)     OR (type = 'float' AND typeof(value) = 'integer' AND "
          "value BETWEEN 0 AND 4294967295)     OR (type = 'string' AND typeof(value) = 'text'))) "
          "STRICT, WITHOUT ROWID;"
          "INSERT INTO profile VALUES ('Cash', 'int', 77);"
          "PRAGMA application_id = 1349676919; PRAGMA user_version = 1;");
  auto store = open_game();
  EXPECT_TRUE(err.empty()) << err;
  EXPECT_EQ(store->get_int("Cash"), 77);
  store->set_int("Cash", 78);
  ASSERT_TRUE(store->commit());
  store.reset();
  EXPECT_EQ(open_game()->get_int("Cash"), 78);
  EXPECT_FALSE(fs::exists(db_path.string() + ".damaged-1"));
}

// The player's data is the player's alone, whatever the umask.
TEST_F(ProfileSafety, FilesArePrivate) {
  PROWL_NATIVE_ONLY("host file modes and the write-ahead journal");
  const mode_t old = ::umask(022);
  auto store = open_game();
  store->set_int("Cash", 1);
  ASSERT_TRUE(store->commit());
  analytics_sink events(db_path.parent_path() / "analytics.jsonl");
  events.progression(progression_status::Start, "Level 1");
  ::umask(old);
  EXPECT_EQ(mode_of(dir / "data"), 0700U);
  EXPECT_EQ(mode_of(db_path), 0600U);
  EXPECT_EQ(mode_of(db_path.string() + "-wal"), 0600U);
  EXPECT_EQ(mode_of(db_path.parent_path() / "analytics.jsonl"), 0600U);
}

// Two sessions on one profile would each write back what they hold and one's earnings would
// vanish. Whichever comes second (another process, a headless run, the profile tool) is refused
// before it reads, told which process holds the profile, and writes nothing; once the first ends,
// the next session plays on from everything it saved.
TEST_F(ProfileSafety, SecondSessionOnAProfileIsRefusedAndOverwritesNothing) {
  PROWL_NATIVE_ONLY("forks a second session and runs the prowl binary");
  auto first = open_game();
  ASSERT_TRUE(first->persistent());
  first->set_int("Cash", 20000);
  ASSERT_TRUE(first->commit());

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::testing::internal::CaptureStderr();
    memory_log child_log;
    auto second = open_profile_store(db_path, child_log);
    const std::string told = ::testing::internal::GetCapturedStderr();
    if (!second->in_use() || second->persistent()) _exit(10);
    if (second->get_int("Cash", -1) != -1) _exit(11);  // it read nothing
    if (told.find(db_path.string() + " is open in another Prowl session (process " +
                  std::to_string(::getppid()) + ")") == std::string::npos)
      _exit(12);
    second->set_int("Cash", second->get_int("Cash") + 20000);
    if (second->commit()) _exit(13);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::string script = (dir / "script.txt").string();
  std::ofstream(script) << "frames 2\n";
  const std::string cmds[] = {
      std::string(PROWL_BINARY) + " run --headless --script " + script + " --profile " +
          db_path.string(),
      std::string(PROWL_BINARY) + " profile set Cash 1 --profile " + db_path.string(),
      std::string(PROWL_BINARY) + " profile get Cash --profile " + db_path.string()};
  for (const std::string& cmd : cmds) {
    SCOPED_TRACE(cmd);
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    const int rc = pclose(p);
    EXPECT_EQ(WEXITSTATUS(rc), 1) << out;
    EXPECT_NE(out.find("is open in another Prowl session"), std::string::npos) << out;
  }

  first->set_int("Cash", first->get_int("Cash") + 5);
  ASSERT_TRUE(first->commit());
  first.reset();
  auto next = open_game();
  EXPECT_TRUE(next->notice().empty()) << next->notice();
  EXPECT_EQ(next->get_int("Cash"), 20005) << "the refused sessions overwrote progress";
}

// A child commits frames and is killed at random moments, 200 times over the same file (some
// kills land while it opens the file). Every reopen is clean, nothing is set aside, and both the
// frame and the store's commit count never go back.
TEST_F(ProfileSafety, TwoHundredKillsLoseNothingCommitted) {
  PROWL_NATIVE_ONLY("forks and kills children");
  std::mt19937 rng(20261223);
  int32_t reported_max = 0;
  int64_t commits_seen = 0;
  for (int round = 0; round < 200; ++round) {
    test::killed_writer writer(db_path, "frame", [](sqlite_store& store, int32_t frame) {
      store.set_int("frame", frame);
      store.set_string("pad", std::string(static_cast<size_t>(frame % 1500), 'p'));
    });
    // Odd rounds may kill it while it opens the file; even ones once it is committing.
    if (round % 2 == 0) writer.wait_for(0);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    const std::string ended = writer.kill_and_wait();
    ASSERT_TRUE(ended.empty()) << "round " << round << ": " << ended;
    reported_max = std::max(reported_max, writer.reported());

    memory_log reopen_log;
    auto store = sqlite_store::open(db_path, reopen_log);
    ASSERT_TRUE(store->persistent()) << "round " << round;
    ASSERT_TRUE(store->notice().empty()) << "round " << round << ": " << store->notice();
    const int32_t frame = store->get_int("frame", 0);
    ASSERT_GE(frame, reported_max) << "round " << round << ": a committed frame was lost";
    ASSERT_LE(frame, reported_max + 1) << "round " << round;
    ASSERT_EQ(store->get_string("pad", "").size(), static_cast<size_t>(frame % 1500));
    ASSERT_GE(store->commits(), commits_seen) << "round " << round;
    commits_seen = store->commits();
    reported_max = frame;
  }
  EXPECT_FALSE(fs::exists(db_path.string() + ".damaged-1"));
  EXPECT_GE(reported_max, 100) << "every even round committed at least one frame";
}

// A start that finds a damaged profile is killed at random moments while it sets the file aside,
// salvages it and makes the fresh one, until at least 100 kills have landed inside that step. The
// next start finishes or redoes it: the damaged bytes are kept exactly once, every value comes
// over, and the player is told by one start or the other.
TEST_F(ProfileSafety, KillsDuringASetAsideLoseNothingAndAreTold) {
  PROWL_NATIVE_ONLY("forks and kills children");
  fs::create_directories(db_path.parent_path());
  const fs::path pristine = dir / "damaged.db";
  {
    memory_log quiet;
    auto store = sqlite_store::open(pristine, quiet);
    for (int i = 0; i < 3000; ++i) store->set_int("k" + std::to_string(i), i);
  }
  raw_sql(pristine,
          "PRAGMA writable_schema = ON;"
          "UPDATE sqlite_schema SET sql = replace(sql, 'typeof', 'typeog') WHERE name = 'profile'");
  fs::remove(pristine.string() + ".lock");
  const std::string damaged = read_file(pristine);
  const auto keep_all = [](std::string_view, const store_value&) { return true; };

  // How long a whole set-aside takes here, so the kills spread over it.
  fs::copy_file(pristine, db_path);
  const auto t0 = std::chrono::steady_clock::now();
  { sqlite_store::open(db_path, log, keep_all); }
  const auto span =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  std::mt19937 rng(20270103);
  int inside = 0, rounds = 0;
  for (; inside < 100 && rounds < 2000; ++rounds) {
    fs::remove_all(db_path.parent_path());
    fs::create_directories(db_path.parent_path());
    fs::copy_file(pristine, db_path);
    const fs::path err_file = dir / "stderr.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || dup2(fd, 2) < 0) _exit(20);
      memory_log child_log;
      sqlite_store::open(db_path, child_log, keep_all);
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % (span + span / 4 + 1)));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const bool killed = WIFSIGNALED(status);
    const std::string child_said = read_file(err_file);
    // Inside the step: the damaged file has left its place, or the fresh one is being made.
    bool began = !fs::exists(db_path) || read_file(db_path) != damaged;
    for (const auto& e : fs::directory_iterator(db_path.parent_path()))
      began = began || e.path().extension() == ".new" || e.path().extension() == ".ready";
    const bool finished = child_said.find("moved it to") != std::string::npos;
    if (killed && began && !finished) ++inside;

    memory_log reopen_log;
    ::testing::internal::CaptureStderr();
    auto store = sqlite_store::open(db_path, reopen_log, keep_all);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store->persistent()) << "round " << rounds << ": " << said;
    int asides = 0;
    for (const auto& e : fs::directory_iterator(db_path.parent_path())) {
      const std::string name = e.path().filename().string();
      if (name.find(".damaged-") == std::string::npos) continue;
      // Its journal files go with it.
      if (name.ends_with("-shm") || name.ends_with("-wal") || name.ends_with("-journal")) continue;
      ASSERT_EQ(name, "profile.db.damaged-1") << "round " << rounds;
      ASSERT_EQ(read_file(e.path()), damaged) << "round " << rounds;
      ++asides;
    }
    ASSERT_EQ(asides, 1) << "round " << rounds;
    ASSERT_EQ(store->entries().size(), 3000U) << "round " << rounds << ": " << said;
    ASSERT_EQ(store->get_int("k2999", -1), 2999) << "round " << rounds;
    ASSERT_TRUE(finished || said.find("profile.db.damaged-1") != std::string::npos)
        << "round " << rounds << ": nobody told the player; the child said '" << child_said
        << "', the next start '" << said << "'";
  }
  EXPECT_GE(inside, 100) << "only " << inside << " of " << rounds << " kills landed in a set-aside";
  std::cout << "kills inside a set-aside: " << inside << " of " << rounds << " rounds\n";
}

}  // namespace
}  // namespace prowl
