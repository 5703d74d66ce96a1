#pragma once
// A figure and its reference, timed in turns within one run so that both see the same machine:
// the shared builder swings by tens of percent, a ratio of medians taken side by side does not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace prowl::bench {

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

template <class F>
double time_ns(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

// A bare loop of `n` callbacks through a plain function pointer: the machine's pace, for figures
// that have no reference of their own.
inline double bare_loop_ns(int n) {
  static std::vector<int> counters;
  counters.assign(static_cast<std::size_t>(n), 0);
  void (*volatile fn)(int&) = [](int& c) { ++c; };
  return time_ns([&] {
    for (int& c : counters) fn(c);
    benchmark::DoNotOptimize(counters.data());
  });
}

// Collects one sample of the measured work and one of its reference per iteration and reports
// both medians per item, and their ratio, as counters.
class paired {
 public:
  void add(double work_ns, double ref_ns) {
    work_.push_back(work_ns);
    ref_.push_back(ref_ns);
  }
  void report(benchmark::State& state, double items, const char* ref_name = "ref") const {
    const double w = median(work_) / items, r = median(ref_) / items;
    state.counters["ns_per_item"] = w;
    state.counters[std::string(ref_name) + "_ns_per_item"] = r;
    state.counters["x_" + std::string(ref_name)] = r > 0 ? w / r : 0;
  }

 private:
  std::vector<double> work_, ref_;
};

}  // namespace prowl::bench
