// What a player causes is heard: every button of the shipped content makes a shipped sound, and
// every blow an animal lands is heard once (its own cry or the level controller's strike sound,
// never both, and never another kind's left over from an earlier fight).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/engine.h"
#include "engine/file_bytes.h"
#include "gameplay/gameplay_handler.h"
#include "host/runtime.h"
#include "profile/counts.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "services/scratch_dir.h"
#include "world/enemy_script.h"

namespace prowl::testing {
namespace {

// Checks sound in two ways. The button test only reads the scene and prefab JSON and walks its
// object trees, with no game running. The fight test drives a real runtime: open_level_with starts
// levels until one holds the wanted animal, then fight keeps the player beside it until health
// drops and hands back what was heard in this struct. The animal pointer belongs to the runtime
// held by the fixture, so a fight must be over before another level is opened.
struct fight_sounds {
  int cries = 0;  // attack sounds heard between the contact and the first blow
  std::string attacker;
};

class AttackSounds : public ::testing::Test {
 protected:
  // Opens a level and returns its first active animal of `kind`, or null.
  EnemyScript* open_level_with(int level, EnemyScript::AnimalType kind) {
    runtime_options ro;
    ro.profile = dir / ("p" + std::to_string(level) + ".db");
    ro.content = PROWL_SOURCE_CONTENT;
    // Replaces the runtime of the level tried before, so an EnemyScript pointer from an earlier
    // call must not be used after this.
    rt = std::make_unique<runtime>(ro);
    profile p(rt->store());
    // Both keys are stored before the scene opens, so the level starts with them in place.
    p.set(keys::Tutorial, 1);
    p.set(keys::CurrentLevel, level);
    rt->eng().open_scene(1);
    step(1);
    click("/Canvas/GameplayUI/BlackScreen/SkipStory");
    click("/Canvas/GameplayUI/ObjectiveDialog/OkBtn");
    step(0.5);
    for (scene_object* r : rt->eng().active_scene().roots())
      if (EnemyScript* e = find(*r, kind)) return e;
    return nullptr;
  }
  // Depth first, parent before children. An inactive object ends the search of its whole subtree,
  // so an animal under a switched-off parent is not found.
  static EnemyScript* find(scene_object& o, EnemyScript::AnimalType kind) {
    if (!o.active_in_hierarchy()) return nullptr;
    if (auto* e = o.get_component<EnemyScript>(); e && e->AnimalTyp == kind) return e;
    for (scene_object* c : o.children())
      if (EnemyScript* e = find(*c, kind)) return e;
    return nullptr;
  }
  // A missing or inactive object is passed over, so a level that shows no story or no objective
  // dialog goes through the same steps.
  void click(const char* path) {
    if (scene_object* o = rt->eng().active_scene().find(path); o && o->active_in_hierarchy())
      rt->eng().click(*o);
  }
  void step(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 30) rt->step(1.0 / 30);
  }
  // Stands the cheetah against the animal until its first blow lands; counts the attack sounds.
  fight_sounds fight(EnemyScript& animal, const std::string& stale_attacker) {
    auto* handler = rt->eng().find_component<GameplayHandlerScript>();
    scene_object* player = rt->eng().active_scene().find("/CheetahRig/Player");
    EXPECT_TRUE(handler && player);
    fight_sounds out;
    if (!handler || !player) return out;
    handler->AttackingAnimal = stale_attacker;  // as a bear fight earlier in the level leaves it
    const float health = handler->currenthealth;
    // The event list already holds the sounds of the level's opening; counting starts from this
    // index to leave them out.
    const std::size_t heard_before = rt->eng().sound_events().size();
    // At most 180 frames, six seconds of play. The loop ends on the first frame that leaves health
    // below its starting value, so a second blow is not waited for.
    for (int frame = 0; frame < 30 * 6 && handler->currenthealth >= health; ++frame) {
      // Set again before each frame, since the animal may move: the player stays 1.2 to its side
      // along x.
      vec3 at = animal.object().position();
      at.x += 1.2F;
      player->set_position(at);
      rt->step(1.0 / 30);
    }
    EXPECT_LT(handler->currenthealth, health) << "no blow landed in 6 s";
    const auto& heard = rt->eng().sound_events();
    for (std::size_t i = heard_before; i < heard.size(); ++i) {
      const std::string& path = heard[i].path;
      // rfind with position 0 matches only at the start, so this is a prefix test: the growl must
      // come from below this animal, not from another one.
      const bool own_cry = path.rfind(animal.object().path(), 0) == 0 &&
                           path.find("/Voice/Growl") != std::string::npos;
      const bool strike =
          path.rfind("/Sounds/", 0) == 0 && path.find("Attack") != std::string::npos;
      // Cry and strike share one counter, so a blow that sounds both gives 2 and a silent one
      // gives 0.
      if (heard[i].event == "play" && (own_cry || strike)) ++out.cries;
    }
    out.attacker = handler->AttackingAnimal;
    return out;
  }

  scratch_dir dir;
  // Declared after dir and so destroyed before it: the runtime is gone when the scratch folder
  // with its profile is removed.
  std::unique_ptr<runtime> rt;
};

TEST(EventSounds, EveryButtonMakesAShippedSound) {
  const std::filesystem::path content = PROWL_SOURCE_CONTENT;
  int buttons = 0;
  // A std::function, because the lambda has to call itself by name. The path it carries serves
  // only the failure messages.
  std::function<void(const nlohmann::json&, const std::string&)> walk =
      [&](const nlohmann::json& o, const std::string& path) {
        for (const auto& c : o.value("components", nlohmann::json::array())) {
          if (c.value("type", "") != "Button") continue;
          ++buttons;
          // A missing "sound" reads as empty and is reported as silent; the file check is then
          // skipped, as it would look for a bare ".ogg".
          const std::string clip = c.value("sound", "");
          EXPECT_FALSE(clip.empty()) << path << " is a silent button";
          if (!clip.empty()) {
            EXPECT_TRUE(std::filesystem::exists(content / "sounds" / (clip + ".ogg")))
                << path << " plays '" << clip << "', which is not shipped";
          }
        }
        for (const auto& ch : o.value("children", nlohmann::json::array()))
          walk(ch, path + "/" + ch.value("name", ch.value("prefab", "?")));
      };
  for (const char* dir : {"scenes", "prefabs"})
    for (const auto& e : std::filesystem::directory_iterator(content / dir)) {
      const auto doc = nlohmann::json::parse(read_file_bytes<std::string>(e.path()).value());
      const std::string file = e.path().filename().string();
      // A file may hold one tree under "root" or a list under "objects". A child Canvas of the
      // root in a.json and a listed object Canvas are both reported as a.json:/Canvas.
      if (doc.contains("root")) walk(doc["root"], file + ":");
      for (const auto& o : doc.value("objects", nlohmann::json::array()))
        walk(o, file + ":/" + o.value("name", "?"));
    }
  // Without a floor on the count, a walk that found no buttons would pass.
  EXPECT_GT(buttons, 100);
}

TEST_F(AttackSounds, EachFightingKindIsHeardOncePerBlowAndNamesItself) {
  using A = EnemyScript::AnimalType;
  const std::map<A, std::string> kinds = {
      {A::Fox, "Fox"}, {A::Deer, "Deer"}, {A::Bear, "Bear"}, {A::Pig, "Pig"}, {A::Ibex, "Ibex"}};
  int fought = 0;
  for (const auto& [kind, name] : kinds) {
    SCOPED_TRACE(name);
    EnemyScript* animal = nullptr;
    for (int level = 1; level <= counts::levels && !animal; ++level)
      animal = open_level_with(level, kind);
    if (!animal) continue;  // no level has this kind
    ++fought;
    // The stale name always differs from the animal's own, so finding the right name afterwards
    // shows that the fight wrote it.
    const fight_sounds s = fight(*animal, name == "Bear" ? "Deer" : "Bear");
    EXPECT_EQ(s.cries, 1);
    EXPECT_EQ(s.attacker, name) << "the blow is put down to the animal that struck";
  }
  // Kinds found in no level are skipped above; at most one of the five may be.
  EXPECT_GE(fought, 4);
}

}  // namespace
}  // namespace prowl::testing
