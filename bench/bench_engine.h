#pragma once
// An engine on in-memory services, with the engine's types and a benchmark's own, for the
// benchmarks that build their scenes themselves.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/engine_types.h"
#include "services/memory_store.h"

namespace prowl::bench {

// The engine's types plus those `add` registers (once per benchmark file, kept for the run).
template <class Add>
type_registry engine_types_and(Add&& add) {
  type_registry t;
  register_engine_types(t);
  add(t);
  return t;
}

struct bench_engine {
  explicit bench_engine(const type_registry& types)
      : eng{types,
            services{
                &store, &clock, &random, nullptr, nullptr, nullptr, &log, nullptr, &graphics, {}}} {
  }
  memory_store store;
  manual_clock clock;
  random_source random;
  memory_log log;
  graphics_settings graphics;
  engine eng;
};

// The counts a cost must stay flat over.
inline void thousand_to_hundred_thousand(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000);
}

}  // namespace prowl::bench
