// A scene change commits the profile first, on a real SQLite file: what the old scene wrote is on
// disk while it unloads and while the new one wakes, and a load that fails loses nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/scene_builder.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/link_launcher.h"
#include "services/scratch_dir.h"
#include "services/sqlite_store.h"

namespace prowl::testing {
namespace {

// The value of `key` as another connection reads it from the file, or nothing.
std::optional<int64_t> on_disk(const std::filesystem::path& file, const char* key) {
  sqlite3* db = nullptr;
  std::optional<int64_t> v;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM profile WHERE key = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
      if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return v;
}

// Writes "Cash" when told to leave, and notes what the file holds when it is switched off or
// woken.
class disk_witness : public component {
 public:
  inline static std::filesystem::path file;
  inline static std::vector<std::string> seen;

  void awake() override { note("awake"); }
  void on_disable() override { note("disable"); }
  void Leave(int scene) {
    eng().store().set_int("Cash", 250);
    eng().load_scene(scene);
  }
  static void reflect(type_builder<disk_witness>& b) { b.op("Leave", &disk_witness::Leave); }

 private:
  void note(const char* when) {
    auto v = on_disk(file, "Cash");
    seen.push_back(std::string(when) + "=" + (v ? std::to_string(*v) : "none"));
  }
};

const type_registry& witness_types() {
  static const type_registry r = [] {
    type_registry t;
    register_engine_types(t);
    t.add<disk_witness>("DiskWitness");
    return t;
  }();
  return r;
}

struct SceneChangeCommit : ::testing::Test {
  scratch_dir dir;
  memory_log log;
  std::unique_ptr<sqlite_store> store = sqlite_store::open(dir / "profile.db", log);
  manual_clock clock{unix_epoch_ticks};
  random_source random{1};
  house_ads ads;
  analytics_sink analytics;
  link_launcher links;
  graphics_settings graphics;
  engine eng{
      witness_types(),
      services{
          store.get(), &clock, &random, &ads, &analytics, &links, &log, nullptr, &graphics, {}}};

  void SetUp() override {
    disk_witness::file = dir / "profile.db";
    disk_witness::seen.clear();
    store->set_int("Cash", 100);
    ASSERT_TRUE(store->commit());
    scene_builder first("First"), second("Second");
    first.object("Old").add("DiskWitness");
    second.object("New").add("DiskWitness");
    eng.add_scene("First", first.to_json());
    eng.add_scene("Second", second.to_json());
    eng.add_scene("Broken", nlohmann::json{{"objects", {{{"name", "X"}, {"components", 3}}}}});
    eng.open_scene(0);
    eng.step(0.02);
    disk_witness::seen.clear();
  }
  disk_witness& old_one() {
    return *eng.active_scene().find("/Old")->get_component<disk_witness>();
  }
};

TEST_F(SceneChangeCommit, TheOldSceneUnloadsAndTheNewOneWakesOnAProfileAlreadySaved) {
  old_one().Leave(1);
  eng.step(0.02);
  ASSERT_NE(eng.active_scene().find("/New"), nullptr) << eng.load_failure();
  EXPECT_EQ(disk_witness::seen, (std::vector<std::string>{"disable=250", "awake=250"}));
}

TEST_F(SceneChangeCommit, ALoadThatFailsKeepsTheSceneAndTheWrite) {
  old_one().Leave(2);
  eng.step(0.02);
  EXPECT_FALSE(eng.load_failure().empty());
  EXPECT_NE(eng.active_scene().find("/Old"), nullptr);
  EXPECT_EQ(on_disk(dir / "profile.db", "Cash"), 250);
  EXPECT_EQ(store->dirty_count(), 0U);
}

}  // namespace
}  // namespace prowl::testing
