// The profile store's costs per frame: reads from memory, a frame that changed two keys, and a
// frame that changed nothing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/log.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "services/sqlite_store.h"

namespace {

using namespace prowl;

// A profile file with every key of the game stored, in a folder of its own under /tmp.
class bench_profile {
 public:
  bench_profile() {
    std::string pattern = "/tmp/prowl-bench-XXXXXX";
    // mkdtemp fills in the X's in place, so on success pattern holds the new folder's name. On
    // failure the file goes straight into /tmp.
    dir_ = mkdtemp(pattern.data()) != nullptr ? pattern : "/tmp";
    store_ = sqlite_store::open(std::filesystem::path(dir_) / "profile.db", log_);
    for (const key_info& k : all_keys()) {
      // The get_if that matches the default's type picks the setter. Numbers are stored one above
      // their default, so a default of 0 is stored as 1 and a stored value can be told from a
      // fallback.
      if (const int32_t* i = std::get_if<int32_t>(&k.def)) store_->set_int(k.text, *i + 1);
      if (const float* f = std::get_if<float>(&k.def)) store_->set_float(k.text, *f + 1);
      if (const std::string* s = std::get_if<std::string>(&k.def)) store_->set_string(k.text, *s);
    }
    // Committed here, outside the timed loops, so no benchmark pays for these writes.
    store_->commit();
  }
  ~bench_profile() {
    // Members outlive the destructor's body, so the store has to be let go by hand before its
    // folder is deleted.
    store_.reset();
    std::error_code ec;
    // The shared /tmp of the fallback must never be removed. The error_code overload keeps a
    // failed removal from throwing out of the destructor.
    if (dir_ != "/tmp") std::filesystem::remove_all(dir_, ec);
  }
  sqlite_store& store() { return *store_; }

 private:
  std::string dir_;
  memory_log log_;
  std::unique_ptr<sqlite_store> store_;
};

void BM_ReadIntFromMemory(benchmark::State& state) {
  bench_profile b;
  const profile p(b.store());
  for (auto _ : state) benchmark::DoNotOptimize(p.get(keys::HuntedAnimals));
}
BENCHMARK(BM_ReadIntFromMemory);

void BM_ReadFloatFromMemory(benchmark::State& state) {
  bench_profile b;
  const profile p(b.store());
  for (auto _ : state) benchmark::DoNotOptimize(p.get(keys::Experience));
}
BENCHMARK(BM_ReadFloatFromMemory);

void BM_FrameWritingTwoFloatsAndCommitting(benchmark::State& state) {
  bench_profile b;
  profile p(b.store());
  float distance = 0;
  for (auto _ : state) {
    // A new value each frame (0.25, 0.5, 0.75) gives both keys a real change to commit.
    distance += 0.25F;
    p.set(keys::Distance2, distance);
    p.set(keys::Distance5, distance);
    if (!b.store().commit()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_FrameWritingTwoFloatsAndCommitting);

void BM_CommitWithNothingChanged(benchmark::State& state) {
  bench_profile b;
  // The constructor has already committed, so even the first pass finds nothing pending.
  for (auto _ : state) benchmark::DoNotOptimize(b.store().commit());
}
BENCHMARK(BM_CommitWithNothingChanged);

}  // namespace
