// The game's own wild animals taking their movement step through Move, at 1k, 10k and 100k, beside
// a bare loop of callbacks doing the same arithmetic on plain structs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_engine.h"
#include "engine/event.h"
#include "engine/scene.h"
#include "gameplay/gameplay_handler.h"
#include "host/runtime.h"
#include "paired.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "world/enemy_script.h"

namespace prowl {
namespace {

// The step of one animal with nothing behind it: distance to the player, park when far, else
// walk to the patrol point and face it; close up, stop and fight.
struct plain_animal {
  vec3 pos, dest, point;
  quat rot;
  const vec3* player = nullptr;
  float dis_point = 0;
  bool moving = false, fighting = false, look = false;

  void step() {
    const float d = distance(pos, *player);
    if (d >= 15) {
      moving = fighting = look = false;
      dest = pos;
      return;
    }
    dest = point;
    moving = true;
    dis_point = distance(pos, point);
    if (vec3 dir = point - pos; dir.length() > 1e-6F) rot = quat::look_rotation(dir);
    if (d < 2) {
      moving = false;
      fighting = look = true;
      dest = pos;
    }
    if (look)
      if (vec3 dir = *player - pos; dir.length() > 1e-6F) rot = quat::look_rotation(dir);
  }
};

// The gameplay scene of the content in play, with `n` more animal groups of the level's kinds
// copied under a Herd/Level/Targets chain (the depth the levels give them), on a 4 m grid around
// the player: most stand far off and park, a few walk or fight.
struct herd {
  std::unique_ptr<runtime> rt;
  GameplayHandlerScript* handler = nullptr;
  vec3 player_at;

  explicit herd(int n) {
    runtime_options ro;
    ro.profile = ":memory:";
    ro.seed = 1;
    ro.clock_ticks = 638000000000000000ULL;
    rt = std::make_unique<runtime>(ro);
    profile p(rt->store());
    p.set(keys::Tutorial, 1);
    p.set(keys::CurrentLevel, 10);
    rt->eng().open_scene(1);
    scene& s = rt->eng().active_scene();
    for (int i = 0; i < 30; ++i) rt->step(1.0 / 60);
    if (auto* skip = s.find("/Canvas/GameplayUI/BlackScreen/SkipStory")) rt->eng().click(*skip);
    for (int i = 0; i < 30; ++i) rt->step(1.0 / 60);
    if (auto* ok = s.find("/Canvas/GameplayUI/ObjectiveDialog/OkBtn")) rt->eng().click(*ok);
    rt->step(1.0 / 60);
    handler = rt->eng().find_component<GameplayHandlerScript>();
    if (!handler || !handler->Player) return;
    player_at = handler->Player->position();

    // One group of each kind the content has, wherever it stands.
    std::vector<const scene_object*> kinds;
    std::vector<int> seen;
    for (component* c : s.components())
      if (auto* e = dynamic_cast<EnemyScript*>(c); e && e->object().parent()) {
        int k = static_cast<int>(e->AnimalTyp);
        if (std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
        seen.push_back(k);
        kinds.push_back(e->object().parent());
      }
    scene_object& targets =
        s.create_object("Targets", &s.create_object("Level", &s.create_object("Herd")));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (int i = 0; i < n; ++i) {
      scene_object& g = s.instantiate(*kinds[static_cast<std::size_t>(i) % kinds.size()], &targets);
      g.set_active(true);
      float x = static_cast<float>(i % side - side / 2) * 4.0F;
      float z = static_cast<float>(i / side - side / 2) * 4.0F;
      g.set_position(player_at + vec3{x + 1.0F, 0, z + 1.0F});
    }
    rt->step(1.0 / 60);
  }
  bool ready() const { return handler && handler->isGameStart && handler->Player; }
};

// The reference: as many plain structs, on the same grid, through an event of their own.
void plain_herd(const herd& h, std::vector<plain_animal>& plain, event<>& bare) {
  plain.resize(h.handler->Move.size());
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(plain.size()))));
  for (std::size_t i = 0; i < plain.size(); ++i) {
    int k = static_cast<int>(i);
    plain[i].pos = h.player_at + vec3{static_cast<float>(k % side - side / 2) * 4.0F, 0,
                                      static_cast<float>(k / side - side / 2) * 4.0F};
    plain[i].point = plain[i].pos + vec3{3, 0, 4};
    plain[i].player = &h.player_at;
    bare.add<&plain_animal::step>(&plain[i]);
  }
}

// Times `work` on a herd of the benchmark's count beside the bare loop of as many plain animals.
template <class Work>
void herd_case(benchmark::State& state, Work&& work) {
  herd h(static_cast<int>(state.range(0)));
  if (!h.ready()) {
    state.SkipWithError("the level did not start");
    return;
  }
  std::vector<plain_animal> plain;
  event<> bare;
  plain_herd(h, plain, bare);
  bench::paired pr;
  for (auto _ : state) {
    double ns = bench::time_ns([&] { work(h); });
    double ref = bench::time_ns([&] { bare.raise(); });
    pr.add(ns, ref);
  }
  pr.report(state, static_cast<double>(plain.size()), "bare_loop");
  state.counters["animals"] = static_cast<double>(plain.size());
}

void BM_AnimalsMoveStep(benchmark::State& state) {
  herd_case(state, [](herd& h) { h.handler->Move.raise(); });
}
BENCHMARK(BM_AnimalsMoveStep)
    ->Apply(bench::thousand_to_hundred_thousand)
    ->Unit(benchmark::kMicrosecond);

// A whole headless frame with them: the step, their agents and animators, and their contacts.
void BM_AnimalsFrame(benchmark::State& state) {
  herd_case(state, [](herd& h) { h.rt->step(1.0 / 60); });
}
BENCHMARK(BM_AnimalsFrame)
    ->Apply(bench::thousand_to_hundred_thousand)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace prowl
