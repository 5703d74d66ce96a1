// What a long session keeps: finished link openers are reaped, in-memory records stay bounded.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/log.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/link_launcher.h"
#include "support/native_only.h"

namespace prowl {
namespace {

// Children of this process that have exited and not been waited for.
int zombie_children() {
  int zombies = 0;
  DIR* proc = opendir("/proc");
  // -1 makes the caller's check for 0 fail, so an unreadable /proc is not taken for no zombies.
  if (proc == nullptr) return -1;
  while (dirent* e = readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name stands in parentheses and may itself hold spaces or ')', so the fields are
    // read after the last one: the state, then the parent's id.
    const auto close = line.rfind(')');
    // A process that ended since readdir leaves no line to read and is skipped.
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && state == 'Z' &&
        ppid == getpid())
      ++zombies;
  }
  closedir(proc);
  return zombies;
}

TEST(LinkLauncher, FinishedOpenersLeaveNoZombies) {
  PROWL_NATIVE_ONLY("spawns processes and reads /proc");
  link_launcher links(true, "true");  // an opener that exits at once
  for (int i = 0; i < 30; ++i) links.open("market://details?id=" + std::to_string(i));
  std::size_t running = links.reap();
  // Openers end in their own time, so reaping is repeated for up to 200 * 10 ms, about 2 s, until
  // none is left running.
  for (int i = 0; i < 200 && running > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    running = links.reap();
  }
  EXPECT_EQ(running, 0U);
  EXPECT_EQ(zombie_children(), 0);
  EXPECT_EQ(links.opened().size(), 30U);
}

// A press says whether anything opened: an opener that is missing or that gives up (a machine
// with no browser) is not taken for one that handed the link on.
TEST(LinkLauncher, SaysWhetherTheLinkCouldBeOpened) {
  PROWL_NATIVE_ONLY("spawns processes");
  const std::pair<const char*, bool> rows[] = {
      {"true", true}, {"false", false}, {"/nonexistent/opener", false}};
  for (auto [program, opened] : rows) {
    SCOPED_TRACE(program);
    link_launcher links(true, program);
    EXPECT_EQ(links.open("market://details?id=x"), opened);
  }
  EXPECT_FALSE(link_launcher().open("market://details?id=x"));  // not allowed to launch
}

TEST(BoundedRecords, LongSessionsKeepOnlyTheLatest) {
  memory_log log;
  analytics_sink events;
  house_ads ads;
  link_launcher links;
  for (int i = 0; i < 100000; ++i) {
    log.write("line " + std::to_string(i));
    events.progression(progression_status::Start, "Level " + std::to_string(i));
    ads.show_interstitial();
    links.open("link " + std::to_string(i));
  }
  // A record may grow past its maximum but has to stay under twice that, which leaves room to drop
  // old entries in batches; the newest one has to be last.
  EXPECT_LT(log.lines().size(), 2 * memory_log::max_lines);
  EXPECT_GE(log.lines().size(), memory_log::max_lines);
  EXPECT_EQ(log.lines().back(), "line 99999");
  EXPECT_LT(events.events().size(), 2 * analytics_sink::max_events);
  EXPECT_EQ(events.events().back().text, "Level 99999");
  EXPECT_LT(ads.calls().size(), 1000U);
  EXPECT_LT(links.opened().size(), 400U);
  EXPECT_EQ(links.opened().back(), "link 99999");
}

}  // namespace
}  // namespace prowl
