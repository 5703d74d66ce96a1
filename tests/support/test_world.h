#pragma once
// A whole engine with recording services, for scenario tests on small fixture scenes.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/scene_builder.h"
#include "engine/ui.h"
#include "host/game_types.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/link_launcher.h"
#include "services/memory_store.h"

namespace prowl::testing {

struct test_world {
  memory_store store;
  manual_clock clock{unix_epoch_ticks + 1'700'000'000ULL * ticks_per_second};
  random_source random{42};
  house_ads ads;
  analytics_sink analytics;
  link_launcher links;
  memory_log log;
  graphics_settings graphics;
  engine eng;

  // The game's own types by default; engine tests pass a registry of their own.
  explicit test_world(const type_registry& types = game_types())
      : eng(types,
            services{
                &store, &clock, &random, &ads, &analytics, &links, &log, nullptr, &graphics, {}}) {
    // A session long under way: the first chance may show an interstitial.
    ads.advance(ads.cap.min_gap_seconds);
  }

  static constexpr double frame = 1.0 / 60.0;

  // Adds scenes to the build list in order and opens the first.
  void load(const scene_builder& b) {
    eng.add_scene(b.to_json().value("name", "Fixture"), b.to_json());
    if (!eng.has_scene()) eng.open_scene(0);
  }
  void add_scene(const scene_builder& b) {
    eng.add_scene(b.to_json().value("name", "Fixture"), b.to_json());
  }
  void open(int index) { eng.open_scene(index); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) eng.step(frame);
  }
  // Steps frames until this much unscaled time has passed.
  void wait(double seconds) {
    double until = eng.unscaled_time() + seconds - 1e-9;
    while (eng.unscaled_time() < until) eng.step(frame);
  }

  scene_object& obj(std::string_view path) {
    scene_object* o = eng.active_scene().find(path);
    if (!o) throw std::runtime_error("no object at " + std::string(path));
    return *o;
  }
  template <class T>
  T& get(std::string_view path) {
    T* c = obj(path).get_component<T>();
    if (!c) throw std::runtime_error("no such component at " + std::string(path));
    return *c;
  }
  std::string text(std::string_view path) { return get<text_label>(path).text; }
  bool active(std::string_view path) { return obj(path).active_in_hierarchy(); }
  bool click(std::string_view path) { return eng.click(obj(path)); }
};

}  // namespace prowl::testing
