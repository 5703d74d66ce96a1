#pragma once
// A component that records its lifecycle, for engine tests.
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/engine_types.h"
#include "engine/sequence.h"

namespace prowl::testing {

class probe : public component {
 public:
  inline static std::vector<std::string>* journal = nullptr;
  std::string label = "p";
  int pings = 0;

  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { ++updates; }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
  void on_trigger_enter(scene_object& o) override { note("enter:" + o.name()); }
  void on_trigger_exit(scene_object& o) override { note("exit:" + o.name()); }
  void Ping() {
    ++pings;
    note("ping");
  }
  void Add(int n) { pings += n; }
  void Unlisted() { ++pings; }  // a member the registry does not list as an operation

  sequence steps(double gap) {
    note("step1");
    co_await wait(gap);
    note("step2");
    co_await wait(gap);
    note("step3");
  }

  int updates = 0;
  static void reflect(type_builder<probe>& b) {
    b.field("label", &probe::label).op("Ping", &probe::Ping).op("Add", &probe::Add);
  }

 private:
  void note(const std::string& what) {
    if (journal) journal->push_back(label + ":" + what);
  }
};

// A registry with the engine's types and the probe.
inline const type_registry& probe_types() {
  static const type_registry r = [] {
    type_registry t;
    register_engine_types(t);
    t.add<probe>("Probe");
    return t;
  }();
  return r;
}

}  // namespace prowl::testing
