#pragma once
// Shorthands the gameplay tests share on top of the gameplay fixture.
#include <algorithm>
#include <string>

#include "gameplay/gameplay_handler.h"
#include "gameplay_fixture.h"

namespace prowl::testing {

// Counts raises of one controller's movement event while alive.
struct move_counter {
  int raises = 0;
  GameplayHandlerScript& of;
  void step() { ++raises; }
  explicit move_counter(GameplayHandlerScript& c) : of(c) {
    of.Move.add<&move_counter::step>(this);
  }
  ~move_counter() { of.Move.remove<&move_counter::step>(this); }
  move_counter(const move_counter&) = delete;
  move_counter& operator=(const move_counter&) = delete;
};

inline GameplayHandlerScript& controller(test_world& w) {
  return w.get<GameplayHandlerScript>(gameplay_paths::controller);
}

// Loads the fixture at `level` (tutorial done) and runs the scene start.
inline GameplayHandlerScript& start_level(test_world& w, int level,
                                          const gameplay_fixture_options& opt = {}) {
  profile(w.store).set(keys::CurrentLevel, level);
  load_gameplay(w, opt);
  w.frames(1);
  return controller(w);
}

// Switches from the briefing into play, as the objective OK or the story screen's end does.
inline void begin_play(test_world& w) {
  ASSERT_TRUE(w.eng.call(controller(w), "ObjectiveOkBtnClicked"));
}

inline int sounds_played(test_world& w, const std::string& path) {
  return static_cast<int>(
      std::count_if(w.eng.sound_events().begin(), w.eng.sound_events().end(),
                    [&](const sound_event& e) { return e.path == path && e.event == "play"; }));
}

inline int ad_calls(test_world& w, const std::string& call) {
  return static_cast<int>(std::count(w.ads.calls().begin(), w.ads.calls().end(), call));
}

}  // namespace prowl::testing
