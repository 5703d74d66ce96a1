// The profile on a disk with little room: a whole campaign is saved in 200 KB, and a full disk
// still lets the player's progress be read, says so, and saves again once there is room.
#include "support/small_disk.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "app/autoplay.h"
#include "platform/log.h"
#include "profile/counts.h"
#include "services/scratch_dir.h"
#include "services/sqlite_store.h"
#include "support/native_only.h"

namespace prowl {
namespace {

// The run itself happens under the cap; the profile is then reopened without it, so the checks
// read what was really stored.
TEST(SmallDisk, WholeCampaignIsSavedWith200KBFree) {
  PROWL_NATIVE_ONLY("the shim wraps the host's file system");
  testing::scratch_dir dir;
  autoplay_options opt;
  opt.seed = 11;
  opt.profile = dir / "profile.db";
  std::ostringstream out, err;
  std::vector<level_outcome> levels;
  int status = -1;
  int64_t peak = 0;
  {
    // The disk goes out of scope with this block, so peak is copied out first.
    test::small_disk disk(200 * 1024);
    status = run_autoplay(opt, out, err, &levels);
    peak = disk.peak();
    EXPECT_EQ(disk.refusals(), 0) << "the disk was found full " << disk.refusals() << " times";
  }
  ASSERT_EQ(status, 0) << out.str() << err.str();
  ASSERT_EQ(levels.size(), static_cast<std::size_t>(counts::levels));
  memory_log log;
  auto store = sqlite_store::open(opt.profile, log);
  // The stored counter ends one past the number of outcomes collected, so a profile that stops
  // short of the last level fails here.
  EXPECT_EQ(store->get_int("totalLevels"), counts::levels + 1)
      << "the campaign's end was not saved";
  EXPECT_EQ(store->get_int("Cash"), levels.back().cash);
  std::cout << "a campaign took at most " << peak / 1024 << " KB of the disk\n";
}

TEST(SmallDisk, FullDiskReadsTheProfileAndSavesOnceThereIsRoom) {
  PROWL_NATIVE_ONLY("the shim wraps the host's file system");
  testing::scratch_dir dir;
  const std::filesystem::path path = dir / "profile.db";
  memory_log log;
  {
    // No commit is called: the store's destructor writes both keys at the end of this block,
    // before the disk turns full.
    auto store = sqlite_store::open(path, log);
    store->set_int("Cash", 77);
    store->set_string("Name", "Rani");
  }
  {
    test::small_disk disk(0);
    ::testing::internal::CaptureStderr();
    auto store = open_profile_store(path, log);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(store->get_int("Cash"), 77) << "the progress was not read";
    EXPECT_EQ(store->get_string("Name", ""), "Rani");
    // Opening alone already reports the problem, before any commit is tried.
    EXPECT_NE(store->save_problem().find("the disk is full"), std::string::npos)
        << store->save_problem();
    EXPECT_NE(told.find("the disk is full"), std::string::npos) << told;
    // The value must differ from the stored 77, since writing an equal value leaves nothing to
    // commit.
    store->set_int("Cash", 78);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store->commit());
    // Room comes back (1 MiB) under the same open store, and the second commit must write the key
    // the first one kept.
    disk.set_free(1 << 20);
    EXPECT_TRUE(store->commit()) << store->save_problem();
    EXPECT_TRUE(store->save_problem().empty());
    ::testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(sqlite_store::open(path, log)->get_int("Cash"), 78);
  // A full disk must not be taken for a damaged file.
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".damaged-1"));
}

}  // namespace
}  // namespace prowl
