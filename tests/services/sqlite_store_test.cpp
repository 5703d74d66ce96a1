/*
 * Drives the store mainly through files in a scratch folder: values are set and committed, the
 * store is destroyed, and another open of the same path shows what reached the disk. Setting a new
 * value changes what reads return at once and marks the key dirty; commit, or else the destructor,
 * writes the dirty keys. The failure tests damage, move, delete or block the file, or kill or
 * limit a forked writer, and then check return values, dirty counts and messages. Tests destroy a
 * store before reopening its path, because the destructor may still write.
 */
#include "services/sqlite_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_bytes.h"
#include "services/scratch_dir.h"
#include "support/killed_writer.h"
#include "support/native_only.h"

namespace prowl {
namespace {

using prowl::testing::scratch_dir;

// A file that yields no bytes object reads as an empty string, so callers can compare contents
// without first checking that the file exists.
std::string read_file(const std::filesystem::path& p) {
  return read_file_bytes<std::string>(p).value_or("");
}

// Replaces the whole content. The stream is flushed and closed on return, so the bytes are there
// for whoever opens the file next.
void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on a file with a connection of its own, as another program would.
void raw_sql(const std::filesystem::path& p, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Floats are compared by their bits because == calls 0.0 and -0.0 equal and a NaN unequal to
// itself.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Gives each test its own folder and log. The order of the members matters: db_path is built from
// dir, so dir must be declared first. Nothing here creates "nested", so the first open has to make
// the folder.
class SqliteStore : public ::testing::Test {
 protected:
  std::unique_ptr<sqlite_store> open() { return sqlite_store::open(db_path, log); }

  scratch_dir dir;
  std::filesystem::path db_path = dir / "nested" / "profile.db";
  memory_log log;
};

TEST_F(SqliteStore, EveryValueSurvivesReopenBitForBit) {
  const float floats[] = {0.0F,
                          -0.0F,
                          12.5F,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::infinity(),
                          std::bit_cast<float>(0x7fc01234U),  // NaN with a payload
                          0.1F};
  // Twelve bytes: 8 of text with a two-byte UTF-8 letter, one NUL, then "end". Storage that
  // stopped at the NUL would return only the first 8.
  const std::string odd_text = std::string("caf\xc3\xa9 \t\n", 8) + std::string(1, '\0') + "end";
  {
    auto store = open();
    ASSERT_TRUE(store->persistent());
    store->set_int("min", std::numeric_limits<int32_t>::min());
    store->set_int("max", std::numeric_limits<int32_t>::max());
    for (size_t i = 0; i < std::size(floats); ++i)
      store->set_float("f" + std::to_string(i), floats[i]);
    store->set_string("empty", "");
    store->set_string("odd", odd_text);
    store->set_string("it's; DROP TABLE profile; --", "key text is only ever bound");
    ASSERT_TRUE(store->commit());
    // Left for the destructor to commit.
    store->set_int("late", 7);
  }
  auto store = open();
  EXPECT_EQ(store->get_int("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store->get_int("max"), std::numeric_limits<int32_t>::max());
  for (size_t i = 0; i < std::size(floats); ++i) {
    // The default 1.0 is not among the stored floats, so a lost key cannot pass for a kept one.
    EXPECT_EQ(bits(store->get_float("f" + std::to_string(i), 1.0F)), bits(floats[i])) << i;
  }
  // The default "x" tells a stored empty string from a missing key.
  EXPECT_EQ(store->get_string("empty", "x"), "");
  EXPECT_EQ(store->get_string("odd", ""), odd_text);
  EXPECT_EQ(store->get_string("it's; DROP TABLE profile; --", ""), "key text is only ever bound");
  EXPECT_EQ(store->get_int("late"), 7);
  // Six keys besides the floats: min, max, empty, odd, the one with SQL in its name, and late.
  EXPECT_EQ(store->entries().size(), 6U + std::size(floats));
  // The message after << is evaluated only on failure, so front() is not called on an empty log.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(SqliteStore, ReadsFollowWritesAndTypes) {
  auto store = open();
  EXPECT_EQ(store->get_int("Cash"), 0);
  EXPECT_EQ(store->get_int("Cash", 5), 5);
  store->set_int("Cash", 80);
  EXPECT_EQ(store->get_int("Cash", 5), 80);
  // A key read with another type than it was written with gives the default.
  EXPECT_EQ(store->get_float("Cash", 2.5F), 2.5F);
  EXPECT_EQ(store->get_string("Cash", "none"), "none");
  // A key holds one value of one type: the string replaces the integer 80, and an integer read now
  // falls back to its default.
  store->set_string("Cash", "90");
  EXPECT_EQ(store->get_int("Cash", 5), 5);
  EXPECT_EQ(std::get<std::string>(*store->find("Cash")), "90");
  EXPECT_FALSE(store->find("Diamond").has_value());

  store->set_int("b", 1);
  store->set_int("a", 1);
  auto all = store->entries();
  ASSERT_EQ(all.size(), 3U);
  // Entries come in byte order, not in the order written: "C" (0x43) sorts before "a" (0x61), and
  // "b" was set before "a".
  EXPECT_EQ(all[0].first, "Cash");
  EXPECT_EQ(all[1].first, "a");
  EXPECT_EQ(all[2].first, "b");
}

TEST_F(SqliteStore, CommitWithNothingChangedTouchesNoFile) {
  auto store = open();
  store->set_float("Experience", 50.0F);
  store->set_int("Cash", 100);
  ASSERT_TRUE(store->commit());
  EXPECT_EQ(store->dirty_count(), 0U);

  // A second connection sees every commit through data_version.
  sqlite3* watcher = nullptr;
  ASSERT_EQ(sqlite3_open(db_path.c_str(), &watcher), SQLITE_OK);
  // SQLite changes this number only for commits made by other connections, so it has to be asked
  // on the watcher and not on the store's own connection. Finalizing the statement each time ends
  // its read, so the watcher keeps no lock between calls.
  auto data_version = [watcher] {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(watcher, "PRAGMA data_version", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const int64_t v = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return v;
  };
  // A commit writes the WAL, or the file itself where the journal is a rollback one (browser);
  // either way the bytes change (the WAL grows, the file's change counter moves).
  auto wal_state = [this] {
    // A missing -wal file counts as empty, so one appearing later with content also shows up as a
    // difference.
    std::vector<std::string> files;
    for (const std::string& f : {db_path.string(), db_path.string() + "-wal"})
      files.push_back(read_file(f));
    return files;
  };

  const int64_t version = data_version();
  const auto wal = wal_state();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  EXPECT_TRUE(store->commit());
  // Writing the values the keys already hold is no change either.
  store->set_float("Experience", 50.0F);
  store->set_int("Cash", 100);
  // The dirty count stays at zero because set compares with the value held, so the commit below
  // has nothing to write.
  EXPECT_EQ(store->dirty_count(), 0U);
  EXPECT_TRUE(store->commit());
  EXPECT_EQ(data_version(), version);
  EXPECT_EQ(wal_state(), wal);

  // The probes do see a real change.
  store->set_int("Cash", 101);
  EXPECT_TRUE(store->commit());
  EXPECT_NE(data_version(), version);
  EXPECT_NE(wal_state(), wal);
  sqlite3_close(watcher);
}

// A child commits frames of two keys with the same number and reports each committed frame
// through a pipe; it is killed at an arbitrary moment. Every reported frame must be on disk, and
// no frame may be half there.
TEST_F(SqliteStore, KilledWriterLosesNoCommittedFrameAndTearsNone) {
  PROWL_NATIVE_ONLY("kills a forked writer");
  int32_t resume = 0;
  for (int round = 0; round < 3; ++round) {
    // All three values derive from the frame number, so a mix of two frames can be recognised. The
    // text length varies too: frame 3100 gives 100 characters.
    test::killed_writer writer(db_path, "frame_a", [](sqlite_store& store, int32_t frame) {
      store.set_int("frame_a", frame);
      store.set_float("frame_b", static_cast<float>(frame));
      store.set_string("frame_c", std::string(static_cast<size_t>(frame % 3000), 'x'));
    });
    // The target counts on from the last frame found on disk: 200 frames further in round 0, 237
    // in round 1 and 274 in round 2. The sleep of 150, 300 or 450 microseconds then shifts the
    // moment of the kill.
    writer.wait_for(resume + 200 + round * 37);
    std::this_thread::sleep_for(std::chrono::microseconds(150 * (round + 1)));
    const std::string ended = writer.kill_and_wait();
    ASSERT_TRUE(ended.empty()) << ended;
    // The bound must not fall below the frame that the round before found on disk.
    const int32_t reported = std::max(resume, writer.reported());

    auto store = open();
    const int32_t a = store->get_int("frame_a", -1);
    const float b = store->get_float("frame_b", -1.0F);
    const std::string c = store->get_string("frame_c", "?");
    EXPECT_GE(a, reported) << "round " << round;
    // The child can be killed after a commit but before reporting it, so the disk may be one frame
    // ahead of the pipe.
    EXPECT_LE(a, reported + 1) << "at most the frame in flight when killed";
    EXPECT_EQ(b, static_cast<float>(a)) << "round " << round;
    EXPECT_EQ(c, std::string(static_cast<size_t>(a % 3000), 'x'));
    resume = a;
  }
  // Every kill left a file the store took as its own: nothing was set aside, and one more
  // reopen finds the last frame again.
  for (const auto& e : std::filesystem::directory_iterator(db_path.parent_path()))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
  EXPECT_EQ(open()->get_int("frame_a", -1), resume);
}

TEST_F(SqliteStore, DamagedOrForeignFileIsMovedAsideAndAFreshProfileStarts) {
  PROWL_NATIVE_ONLY("reads back its standard error");
  // One way to spoil the profile: make leaves a file at the given path that the store must refuse
  // to use.
  struct damage {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
  };
  const damage cases[] = {
      {"garbage bytes",
       [](const std::filesystem::path& p) { write_file(p, std::string(5000, '\x5a') + "junk"); }},
      // New profiles are made whole and renamed in, so an empty file was never a new one.
      {"an empty file", [](const std::filesystem::path& p) { write_file(p, ""); }},
      {"one byte", [](const std::filesystem::path& p) { write_file(p, "S"); }},
      {"another program's database",
       [](const std::filesystem::path& p) {
         raw_sql(p,
                 "PRAGMA application_id = 1234; CREATE TABLE notes (t TEXT);"
                 "INSERT INTO notes VALUES ('keep me')");
       }},
      {"unmarked database with tables",
       [](const std::filesystem::path& p) { raw_sql(p, "CREATE TABLE profile (key TEXT)"); }},
      {"a newer schema version",
       [](const std::filesystem::path& p) {
         // The mark is the store's own, so only the version number can give this file away as one
         // it must not open.
         raw_sql(p, "PRAGMA application_id = " + std::to_string(sqlite_store::application_id) +
                        "; PRAGMA user_version = 9; CREATE TABLE profile (key TEXT)");
       }},
      {"our mark without our table",
       [](const std::filesystem::path& p) {
         raw_sql(p, "PRAGMA application_id = " + std::to_string(sqlite_store::application_id) +
                        "; PRAGMA user_version = 1; CREATE TABLE other (x)");
       }},
      {"a profile with its pages overwritten",
       [](const std::filesystem::path& p) {
         {
           // The block ends before the file is overwritten, so the destructor has committed the
           // 400 keys and let go of the file.
           memory_log quiet;
           auto store = sqlite_store::open(p, quiet);
           for (int i = 0; i < 400; ++i)
             store->set_string("key" + std::to_string(i), std::string(100, 'v'));
         }
         // Opening for both reading and writing keeps the old content. Bytes 4096 to 12287 are
         // replaced while the first 4096 stay, so the file still begins like a valid profile.
         std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(4096);
         f << std::string(8192, '\x7f');
       }},
  };
  for (const damage& d : cases) {
    SCOPED_TRACE(d.name);
    // Clearing the folder also removes the file set aside by the case before, so each case expects
    // the suffix .damaged-1 again.
    std::filesystem::remove_all(db_path.parent_path());
    std::filesystem::create_directories(db_path.parent_path());
    d.make(db_path);
    const std::string before = read_file(db_path);
    log.clear();

    ::testing::internal::CaptureStderr();
    auto store = open();
    const std::string err = ::testing::internal::GetCapturedStderr();

    const std::filesystem::path aside = db_path.string() + ".damaged-1";
    ASSERT_TRUE(std::filesystem::exists(aside));
    // Comparing inside EXPECT_TRUE keeps a failure from printing the binary contents.
    EXPECT_TRUE(read_file(aside) == before) << "the old file is kept as it was";
    ASSERT_TRUE(store->persistent());
    EXPECT_TRUE(store->entries().empty());
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(store->notice(), log.lines().front());
    for (const std::string& line : {log.lines().front(), err}) {
      // The space after the path matters: the name of the file set aside begins with the same
      // path, and would match without it.
      EXPECT_NE(line.find(db_path.string() + " "), std::string::npos) << line;
      EXPECT_NE(line.find(aside.string()), std::string::npos) << line;
    }
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err.substr(0, 2000);

    store->set_int("Cash", 5);
    ASSERT_TRUE(store->commit());
    // The old store must be gone before the path is opened again.
    store.reset();
    EXPECT_EQ(open()->get_int("Cash"), 5) << "the fresh profile works";
  }

  // A second damaged file does not replace the first one set aside.
  const std::string first = read_file(db_path.string() + ".damaged-1");
  // The folder still holds the last case's fresh profile and its .damaged-1, so spoiling the
  // profile again makes the store pick the next number.
  write_file(db_path, "not a database either, and longer than a header would need to be....");
  ::testing::internal::CaptureStderr();
  open();
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(read_file(db_path.string() + ".damaged-1") == first);
  EXPECT_TRUE(std::filesystem::exists(db_path.string() + ".damaged-2"));
}

// The folder of the profile is swapped for a plain file between open and commit: the commit must
// fail, keep its keys, and succeed once the folder is back.
TEST_F(SqliteStore, CommitToAVanishedFileFailsAndRetries) {
  auto store = open();
  store->set_int("Cash", 1);
  ASSERT_TRUE(store->commit());

  const std::filesystem::path folder = db_path.parent_path();
  const std::filesystem::path away = dir / "away";
  std::filesystem::rename(folder, away);
  write_file(folder, "a file where the folder was");

  store->set_int("Cash", 2);
  EXPECT_FALSE(store->commit());
  // The second failure in a row must add no second log line; the count below checks that.
  EXPECT_FALSE(store->commit());
  EXPECT_EQ(store->dirty_count(), 1U);
  EXPECT_EQ(store->get_int("Cash"), 2);
  ASSERT_EQ(log.lines().size(), 1U) << "one line per failing streak";
  EXPECT_NE(log.lines()[0].find("could not save"), std::string::npos);

  // The plain file has to go first, since a folder cannot be renamed onto it.
  std::filesystem::remove(folder);
  std::filesystem::rename(away, folder);
  // The same store object retries with the key it kept; setting the value again is not needed.
  EXPECT_TRUE(store->commit());
  EXPECT_EQ(store->dirty_count(), 0U);
  store.reset();
  EXPECT_EQ(open()->get_int("Cash"), 2);
}

// A write error inside SQLite (the file size limit stands in for a full disk) rolls the
// transaction back, keeps the keys dirty, and the next commit writes them.
TEST_F(SqliteStore, WriteErrorKeepsKeysDirtyUntilACommitSucceeds) {
  PROWL_NATIVE_ONLY("limits a forked child's file size");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The limit applies to the whole process, so it is set in a child. The child leaves through
  // _exit, which skips destructors and so leaves the shared scratch folder to the parent. Codes 10
  // to 17 tell which step failed.
  if (child == 0) {
    // By default this signal ends the process when a write passes the limit; ignored, the write
    // returns an error that SQLite can handle.
    signal(SIGXFSZ, SIG_IGN);
    memory_log child_log;
    auto store = sqlite_store::open(db_path, child_log);
    store->set_int("Cash", 10);
    if (!store->commit()) _exit(10);

    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    // Only the soft limit is lowered, so the child may raise it again later. The 1 MiB name cannot
    // fit under 64 KiB.
    limit.rlim_cur = 64 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(11);
    store->set_int("Cash", 20);
    store->set_string("Name", std::string(1 << 20, 'n'));
    if (store->commit()) _exit(12);
    // Both keys must still be pending, the small one included, because they share one transaction.
    if (store->dirty_count() != 2) _exit(13);
    if (store->get_int("Cash") != 20) _exit(14);

    if (setrlimit(RLIMIT_FSIZE, &saved) != 0) _exit(15);
    if (!store->commit()) _exit(16);
    if (store->dirty_count() != 0) _exit(17);
    // No destructor runs here, so what the parent reads was written by the explicit commit.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // False if a signal ended the child, in which case there is no exit code to read.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  auto store = open();
  EXPECT_EQ(store->get_int("Cash"), 20);
  EXPECT_EQ(store->get_string("Name", "").size(), size_t{1} << 20);
}

TEST_F(SqliteStore, DeletedFileIsWrittenAgainInFull) {
  auto store = open();
  store->set_int("Cash", 1);
  store->set_string("Name", "Rani");
  ASSERT_TRUE(store->commit());

  std::filesystem::remove_all(db_path.parent_path());
  // Only Cash is dirty now. Name was committed to the file just deleted, so the commit must write
  // every key the store holds, not just the changed one.
  store->set_int("Cash", 2);
  EXPECT_TRUE(store->commit());
  store.reset();

  auto again = open();
  EXPECT_EQ(again->get_int("Cash"), 2);
  EXPECT_EQ(again->get_string("Name", ""), "Rani") << "keys committed before the loss come back";
}

TEST(SqliteStoreMemory, KeepsValuesWithoutAFile) {
  memory_log log;
  auto store = sqlite_store::open(":memory:", log);
  EXPECT_FALSE(store->persistent());
  store->set_int("Cash", 3);
  // Without a file asked for, commit succeeds and clears the dirty count, unlike a store that
  // wanted a file and could not have one.
  EXPECT_TRUE(store->commit());
  EXPECT_EQ(store->get_int("Cash"), 3);
  EXPECT_EQ(store->dirty_count(), 0U);
}

TEST(SqliteStoreUnusable, NoSaveIsReportedAsNone) {
  PROWL_NATIVE_ONLY("reads back its standard error");
  scratch_dir dir;
  // A plain file where the profile's folder should be: the folder cannot be made.
  write_file(dir / "blocked", "x");
  memory_log log;
  ::testing::internal::CaptureStderr();
  // Open still returns a usable store that keeps values in memory; the trouble shows in
  // persistent(), the notice and the log.
  auto store = sqlite_store::open(dir / "blocked" / "profile.db", log);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(store->persistent());
  ASSERT_EQ(log.lines().size(), 1U);
  EXPECT_NE(log.lines()[0].find("will not be saved"), std::string::npos);
  // Standard error, the log and the notice must carry the same single line.
  EXPECT_EQ(err, log.lines()[0] + "\n");
  EXPECT_EQ(store->notice(), log.lines()[0]);
  store->set_int("Cash", 3);
  EXPECT_EQ(store->get_int("Cash"), 3);
  EXPECT_FALSE(store->commit()) << "a commit that reached no file is no success";
  // The file in the way is left in place, not moved aside or replaced by a folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "blocked"));
}

}  // namespace
}  // namespace prowl
