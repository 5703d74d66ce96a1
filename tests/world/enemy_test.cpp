// Wild animals: strength per kind, what a kill pays and counts, how they move and strike.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/camera.h"
#include "engine/minimap.h"
#include "wild_fixture.h"

namespace prowl::testing {
namespace {

// What one kind of animal must do when it is bitten to death, one row a kind in the table below.
struct kind_case {
  const char* kind;
  const char* tag;
  // Touches that kill at the attack a new world starts with; one fewer must leave the animal
  // alive.
  int contacts;
  const int_key* counter;  // null: no per-kind counter
  // Whether the kill rewrites the quest label.
  bool quests;
  const char* death_sound;  // "" for none
};

const kind_case kinds[] = {
    {"Rabbit", "Rabbits", 1, &keys::RabbitsKilled, true, ""},
    {"Fox", "Fox", 2, &keys::FoxKilled, true, "FoxDieSound"},
    {"Deer", "Deer", 2, &keys::DeerKilled, true, "DeerDieSound"},
    {"Ibex", "Ibex", 2, &keys::IbexKilled, true, ""},
    {"Sheep", "Sheep", 2, nullptr, false, ""},
    {"Bear", "Bear", 5, &keys::BearKilled, false, "BearDieSound"},
    {"Moose", "Moose", 2, nullptr, false, ""},
    {"Pig", "Pig", 2, &keys::PigKilled, true, "PigDieSound"},
    {"Scorpio", "Scorpio", 2, nullptr, false, ""},
};

// Each kill is checked against this whole list, so one counted under a second kind fails as well
// as one not counted.
const int_key* const kind_counters[] = {&keys::RabbitsKilled, &keys::FoxKilled,  &keys::DeerKilled,
                                        &keys::IbexKilled,    &keys::BearKilled, &keys::PigKilled};

// Takes each kind through its whole death in a fresh world: alive until the last contact, then the
// rewards and counters, a further touch that must change nothing, and the body leaving the level.
TEST(WorldAnimals, EachKindDiesAfterItsContactsAndPaysTheKill) {
  for (const kind_case& k : kinds) {
    SCOPED_TRACE(k.kind);
    wild_world a({.kinds = {k.kind}, .quests = true});
    EXPECT_EQ(a.animal().tag(), k.tag);
    // A marker text: if it is still there after the kill, nothing has written to the label.
    a.w.get<text_label>(wild_world::quest_label).set_text("untouched");

    // Starts at 1 to stop one short: a bear of five contacts gets four here and the fifth below.
    for (int i = 1; i < k.contacts; ++i) a.touch();
    EXPECT_FALSE(a.dead()) << "alive before the last contact";
    EXPECT_EQ(a.stored(keys::AnimalsKilled), 0);
    // Set just before the killing touch, so the gain of 5 must read 45 whatever the earlier
    // contacts did.
    a.handler().stamina = 40;
    const float experience = profile(a.w.store).get(keys::Experience);
    a.touch();
    ASSERT_TRUE(a.dead());
    EXPECT_NEAR(a.handler().stamina, 45, 0.01) << "a kill gives 5 stamina";
    EXPECT_FLOAT_EQ(profile(a.w.store).get(keys::Experience), experience + 50);
    EXPECT_FALSE(a.anim().get_bool("Fighting"));
    EXPECT_FALSE(a.anim().get_bool("Moving"));
    EXPECT_FALSE(a.animal().get_component<collider>()->enabled());
    EXPECT_TRUE(a.animal().get_component<minimap_marker>()->hidden());

    EXPECT_EQ(a.stored(keys::HuntedAnimals), 1);
    EXPECT_EQ(a.stored(keys::AnimalsKilled), 1);
    // The keys are compared by address, so both tables must point at the same key objects. A null
    // counter matches none of them, and then each must read 0.
    for (const int_key* c : kind_counters)
      EXPECT_EQ(a.stored(*c), c == k.counter ? 1 : 0) << c->text;
    EXPECT_EQ(a.stored(keys::Cash), 50);
    EXPECT_EQ(a.stored(keys::Diamond), 2);
    EXPECT_EQ(a.w.text(gameplay_paths::target_count), "1 / 2");
    EXPECT_EQ(a.w.text(wild_world::quest_label) != "untouched", k.quests);
    for (const char* s : {"FoxDieSound", "DeerDieSound", "BearDieSound", "PigDieSound"})
      EXPECT_EQ(sounds_played(a.w, gameplay_paths::sound(s)), std::string(s) == k.death_sound) << s;

    // Further contacts cannot count a second death.
    a.touch();
    EXPECT_EQ(a.stored(keys::AnimalsKilled), 1);

    // The body stays two seconds, then the animal leaves the level and the Move event.
    std::size_t subscribers = a.handler().Move.size();
    // The two waits end at 1.8 and 2.1 seconds, on either side of the two-second mark, so the
    // checks do not hang on the exact frame.
    a.w.wait(1.8);
    EXPECT_TRUE(a.animal().active_self());
    a.w.wait(0.3);
    EXPECT_FALSE(a.animal().active_self());
    // One subscriber fewer shows that the animal took itself off the event and is not merely
    // hidden.
    EXPECT_EQ(a.handler().Move.size(), subscribers - 1);
  }
}

// Bought attack shortens the bites: a fox of two bites falls in one at the third tier (20), a bear
// of five in three; an attack set to 0 by hand counts as 1, so a rabbit takes ten.
TEST(WorldAnimals, BoughtAttackShortensTheBites) {
  struct row {
    const char* kind;
    int attack;
    int contacts;
  };
  // The fox rows lie on both sides of a step: 15 still needs two bites, 20 needs one. The rabbit
  // at 0 must live through nine touches and fall at the tenth.
  for (row r : {row{"Fox", 15, 2}, row{"Fox", 20, 1}, row{"Bear", 20, 3}, row{"Bear", 30, 2},
                row{"Rabbit", 0, 10}}) {
    SCOPED_TRACE(std::string(r.kind) + " at " + std::to_string(r.attack));
    wild_world a({.kinds = {r.kind}, .fill = [&](profile& p) { p.set(keys::Attack, r.attack); }});
    for (int i = 1; i < r.contacts; ++i) a.touch();
    EXPECT_FALSE(a.dead()) << "alive before the last bite";
    a.touch();
    EXPECT_TRUE(a.dead());
  }
}

// A bear outlasts four ordinary contacts, so its death within one frame shows that the skill does
// not work by bites. The counters and cash must still come out as for a bitten animal.
TEST(WorldAnimals, SkillColliderKillsAtOnceAsANormalKill) {
  wild_world a({.kinds = {"Bear"}});
  scene& s = a.w.eng.active_scene();
  scene_object& skill = s.create_object("SkillHit");
  // The tag sets this collider apart from the player's; it sits on the animal, so the two overlap
  // at the next step.
  skill.set_tag("SkillCollider");
  skill.set_position(a.animal().position());
  skill.add_component<collider>();
  a.w.frames(1);
  EXPECT_TRUE(a.dead());
  EXPECT_EQ(a.stored(keys::BearKilled), 1);
  EXPECT_EQ(a.stored(keys::AnimalsKilled), 1);
  EXPECT_EQ(a.stored(keys::Cash), 50);
  EXPECT_EQ(a.handler().currentKillCount, 1);
  // The bar has to empty too, although no bites wore it down.
  EXPECT_EQ(a.w.get<bar_image>(a.animal_path() + "/#3/#0/#0").fill(), 0);
}

TEST(WorldAnimals, HealthBarShowsEachHit) {
  for (const char* kind : {"Bear", "Ibex"}) {
    SCOPED_TRACE(kind);
    wild_world a({.kinds = {kind}});
    // The ibex keeps its bar under a different child from the bear, so the path depends on the
    // kind.
    const std::string bar =
        a.animal_path() + (std::string(kind) == "Ibex" ? "/#1" : "/#3") + "/#0/#0";
    EXPECT_EQ(a.w.get<bar_image>(bar).fill(), 1);
    a.touch();
    // One hit takes one share of the contacts needed: a bear of five drops to 1 - 1/5 = 0.8, an
    // ibex of two to 1 - 1/2 = 0.5.
    EXPECT_NEAR(a.w.get<bar_image>(bar).fill(), std::string(kind) == "Ibex" ? 0.5F : 0.8F, 1e-5);
  }
}

// The second kill reaches the target, but the dialog must not open at once: it comes after the
// three delays added up below, with half a second to spare.
TEST(WorldAnimals, LastKillOfTheTargetCompletesTheLevel) {
  wild_world a({.kinds = {"Rabbit", "Rabbit"}, .spare_holders = 0});
  a.touch(0);
  a.touch(1);
  EXPECT_EQ(a.handler().currentKillCount, 2);
  EXPECT_FALSE(a.w.active(gameplay_paths::complete_dialog));
  a.w.wait(2 + 5 + 3 + 0.5);  // Comp, the splash, GameComplete
  EXPECT_TRUE(a.w.active(gameplay_paths::complete_dialog));
}

// Where the agent must be heading after the step: its own place, one of its patrol points, the
// player, or one unit above its own place.
enum class dest { self, point, player, above };

struct move_case {
  const char* name;
  const char* kind;
  float distance;  // player straight along +x; below 1 the boxes touch and it is a hit
  bool moving, fighting, look;
  dest where;
  // Empty when the animal is not fighting, otherwise the kind's own name.
  const char* attacking;  // what AttackingAnimal reads afterwards
};

// Going from 4 to 3.5 stays within the chase, so no second growl may come. Moving out to 10 ends
// the chase, and the return to 4 starts a new one.
TEST(WorldAnimals, ABearGrowlsOnceEachTimeItSetsOffAfterThePlayer) {
  wild_world a({.kinds = {"Bear"}});
  const auto growls = [&] { return sounds_played(a.w, gameplay_paths::sound("AngrySound")); };
  a.place_player({10, 0, 0});
  EXPECT_EQ(growls(), 0) << "beyond its chase range it keeps quiet";
  a.place_player({4, 0, 0});
  a.place_player({3.5F, 0, 0});
  EXPECT_EQ(growls(), 1) << "once as the chase starts, not every frame of it";
  a.place_player({10, 0, 0});
  a.place_player({4, 0, 0});
  EXPECT_EQ(growls(), 2);
}

// Each row places the player once in a fresh world and checks the flags and destination that
// follow. The rows probe the edges between stances: a fox at exactly 15 already counts as far, and
// at 1.5, where a fox fights, a rabbit goes on patrolling.
TEST(WorldAnimals, MovementStepByDistance) {
  const move_case cases[] = {
      {"fox far stands", "Fox", 20, false, false, false, dest::self, ""},
      {"fox at 15 is far", "Fox", 15, false, false, false, dest::self, ""},
      {"fox near patrols", "Fox", 8, true, false, false, dest::point, ""},
      {"fox contact fights", "Fox", 1.5F, false, true, true, dest::self, "Fox"},
      {"deer contact names itself", "Deer", 1.5F, false, true, true, dest::self, "Deer"},
      {"rabbit never fights", "Rabbit", 1.5F, true, false, false, dest::point, ""},
      {"bear waits beyond 6", "Bear", 10, false, false, false, dest::above, ""},
      {"bear chases within 6", "Bear", 4, true, false, false, dest::player, ""},
      {"bear fights within 2", "Bear", 1.5F, false, true, true, dest::self, "Bear"},
      {"bear far stands", "Bear", 30, false, false, false, dest::self, ""},
  };
  for (const move_case& c : cases) {
    SCOPED_TRACE(c.name);
    wild_world a({.kinds = {c.kind}});
    a.place_player({c.distance, 0, 0});
    EnemyScript& e = a.enemy();
    EXPECT_EQ(a.anim().get_bool("Moving"), c.moving);
    EXPECT_EQ(a.anim().get_bool("Fighting"), c.fighting);
    EXPECT_EQ(e.islook, c.look);
    EXPECT_EQ(a.handler().AttackingAnimal, c.attacking);
    // An animal that stands still has a destination too, its own place, so this holds for each row
    // and the comparisons below can rely on it.
    ASSERT_TRUE(a.agent().has_destination());
    const vec3 to = a.agent().destination();
    const vec3 here = a.animal().position();
    switch (c.where) {
      case dest::self:
        // The tolerance of 0.1 leaves room for small drift yet still tells this case from the
        // next, which lies a whole unit higher.
        EXPECT_LT(distance(to, here), 0.1F);
        break;
      case dest::above:
        EXPECT_LT(distance(to, here + vec3{0, 1, 0}), 0.1F);
        break;
      case dest::player:
        EXPECT_LT(distance(to, a.player().position()), 1e-4F);
        break;
      case dest::point:
        // The point is picked at random, so a match with one of them will do.
        EXPECT_TRUE(std::any_of(e.Points.begin(), e.Points.end(), [&](scene_object* p) {
          return distance(p->position(), to) < 1e-4F;
        }));
        break;
    }
  }
}

// Two directions are tried, so a facing the animal happened to start with cannot pass both checks.
TEST(WorldAnimals, ContactTurnsTheAnimalToThePlayer) {
  wild_world a({.kinds = {"Fox"}});
  a.place_player({0, 0, -1.5F});
  EXPECT_LT(distance(a.animal().forward(), vec3{0, 0, -1}), 1e-3F);
  a.place_player({1.5F, 0, 0});
  EXPECT_LT(distance(a.animal().forward(), vec3{1, 0, 0}), 1e-3F);
}

// At 5 the player is inside the chase range of 6; in half a second the bear must come more than
// one unit nearer.
TEST(WorldAnimals, BearRunsAtThePlayerWithinSix) {
  wild_world a({.kinds = {"Bear"}});
  a.place_player({5, 0, 0});
  const float start = distance(a.animal().position(), a.player().position());
  a.w.wait(0.5);
  EXPECT_LT(distance(a.animal().position(), a.player().position()), start - 1);
}

TEST(WorldAnimals, PatrolPointsHiddenAndPickedAtRandom) {
  wild_world a({.kinds = {"Fox"}});
  EnemyScript& e = a.enemy();
  // Stops the test here if the count is wrong, since the range checked for currentPoint below
  // assumes two points.
  ASSERT_EQ(e.Points.size(), 2U);
  EXPECT_EQ(e.PointsObject, a.animal().parent()->child(1));
  EXPECT_GE(e.currentPoint, 0);
  EXPECT_LT(e.currentPoint, 2);
  EXPECT_EQ(e.Handler(), &a.handler());
  EXPECT_EQ(e.Player(), &a.player());
  EXPECT_EQ(e.health(), 100);

  // The points' marker meshes are for laying the level out; the animal hides them.
  for (scene_object* pt : e.Points) pt->add_component<visual>();
  // The meshes were added after the animal first became active, so it is switched off and on to
  // make it hide them.
  a.animal().set_active(false);
  a.animal().set_active(true);
  for (scene_object* pt : e.Points) EXPECT_FALSE(pt->get_component<visual>()->enabled());
}

TEST(WorldAnimals, OutsidePlayAnimalsKeepTheirLastStep) {
  wild_world a({.kinds = {"Fox"}});
  a.place_player({1, 0, 0});
  ASSERT_TRUE(a.anim().get_bool("Fighting"));
  // Noted while the fox still fights; the exact comparison at the end shows that the destination
  // was not set again.
  const vec3 to = a.agent().destination();
  a.handler().isGameStart = false;
  // In play a fox at 30 would stand and stop fighting, so flags that stay as they were show that
  // the step was left out.
  a.place_player({30, 0, 0});
  EXPECT_TRUE(a.anim().get_bool("Fighting"));
  EXPECT_EQ(a.agent().destination(), to);
}

TEST(WorldAnimals, StrikesFromTheFightingClipHurtOnlyInPlay) {
  struct row {
    const char* kind;
    // Health lost at each strike.
    float per_strike;
  };
  // The bear's step sets "Fighting" off and on again each frame; its clip must still run.
  for (const row& r : {row{"Fox", 14}, row{"Scorpio", 20}, row{"Bear", 22}}) {
    SCOPED_TRACE(r.kind);
    wild_world a({.kinds = {r.kind}});
    // Set directly and at one unit, within fighting reach, so the wait below starts the fight.
    a.player().set_position(a.animal().position() + vec3{1, 0, 0});
    a.handler().currenthealth = 100;
    // Keep the contact from ending the fight: only the clip's strikes should count.
    a.animal().get_component<collider>()->set_enabled(false);
    a.w.wait(2.0);  // two strikes, at 0.5 s of each loop
    // Two strikes are taken from 100: a fox leaves 72, a scorpio 60, a bear 56.
    EXPECT_NEAR(a.handler().currenthealth, 100 - 2 * r.per_strike, 1e-4);
    const auto& lines = a.w.log.lines();
    // Each strike writes this line once, so the count holds the number of strikes apart from the
    // damage they did.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Attacktrue"), 2);
  }
}

TEST(WorldAnimals, ADeadAnimalStrikesNoMore) {
  wild_world a({.kinds = {"Fox"}});
  a.player().set_position(a.animal().position() + vec3{1.5F, 0, 0});
  // Zero health alone does not lay the animal down at this moment; damagecall() acts on it, and so
  // the death needs no contact.
  a.enemy().set_health(0);
  a.enemy().damagecall();
  ASSERT_TRUE(a.dead());
  // Filled up after the death, so that only what the body does from here on is measured.
  a.handler().currenthealth = 100;
  // The body lies there two seconds with the player beside it; its fighting clip may still run.
  a.w.wait(1.9);
  // A strike from a live fox costs 14, so even a single late one would show.
  EXPECT_EQ(a.handler().currenthealth, 100);
}

// One stance a step sets each flag once, so a bear in reach keeps its fighting clip running.
TEST(WorldAnimals, ABearInReachStrikesOnItsClip) {
  wild_world a({.kinds = {"Bear"}});
  a.player().set_position(a.animal().position() + vec3{1, 0, 0});
  a.handler().currenthealth = 100;
  // With the collider off there is no contact to kill the bear or end the fight before its second
  // strike.
  a.animal().get_component<collider>()->set_enabled(false);
  a.w.wait(2.0);
  EXPECT_NEAR(a.handler().currenthealth, 56, 1e-4);  // two strikes of 22
}

TEST(WorldAnimals, ADeadAnimalLiesWhereItFell) {
  wild_world a({.kinds = {"Fox"}});
  // At 8 a live fox walks between its points, so a death that failed to stop its agent would show
  // as movement.
  a.place_player({8, 0, 0});  // patrol distance
  a.enemy().set_health(0);
  a.enemy().damagecall();
  const vec3 fell = a.animal().position();
  // Short of the two seconds after which the body leaves the level, so the animal is still there
  // to be checked.
  a.w.wait(1.5);
  EXPECT_LT(distance(a.animal().position(), fell), 1e-4F);
  EXPECT_TRUE(a.dead());
  EXPECT_FALSE(a.anim().get_bool("Moving"));
  EXPECT_FALSE(a.enemy().islook);
}

// Calls the strike directly after play has ended. It must still write its log line and clear the
// flag, but take no health.
TEST(WorldAnimals, StrikeOutsidePlayClearsAttack) {
  wild_world a({.kinds = {"Bear"}});
  a.handler().GameFail();
  // Set after GameFail(), so nothing the failure does to the health can count as the strike's
  // damage.
  a.handler().currenthealth = 100;
  // Raised by hand, so that the strike has something to clear.
  a.anim().set_bool("Attack", true);
  a.enemy().Damage();
  EXPECT_FALSE(a.anim().get_bool("Attack"));
  EXPECT_EQ(a.handler().currenthealth, 100);
  EXPECT_EQ(a.w.log.lines().back(), "Attacktrue");
}

TEST(WorldAnimals, LevelNineLeavesAPickUpWhereTheAnimalLay) {
  // Level 10 is the counter-case: the same kill there must leave nothing behind.
  for (int level : {9, 10}) {
    SCOPED_TRACE(level);
    wild_world a({.level = level, .kinds = {"Rabbit"}});
    // Counts active objects of that name; inactive ones in the scene do not count.
    auto ghosts = [&] {
      int n = 0;
      for (auto& o : a.w.eng.active_scene().objects())
        if (o->name() == "InsGhost" && o->active_in_hierarchy()) ++n;
      return n;
    };
    a.touch();
    // Noted while the body still lies there, to compare with the place of the pick-up later.
    const vec3 lay = a.animal().position();
    // The waits end at 1.9 and 2.1 seconds: nothing may appear before the body goes, and the
    // pick-up must be there just after.
    a.w.wait(1.9);
    EXPECT_EQ(ghosts(), 0);
    a.w.wait(0.2);
    EXPECT_EQ(ghosts(), level == 9 ? 1 : 0);
    if (level != 9) continue;
    for (auto& o : a.w.eng.active_scene().objects()) {
      if (o->name() == "InsGhost" && o->active_in_hierarchy()) {
        EXPECT_LT(distance(o->position(), lay), 1e-4F);
      }
    }
  }
}

TEST(WorldAnimals, ReactivationStartsAFreshAnimal) {
  wild_world a({.kinds = {"Fox"}});
  a.touch();
  a.touch();
  ASSERT_TRUE(a.dead());
  // Past the two seconds, so that the animal has switched itself off and can be switched on again.
  a.w.wait(2.1);
  ASSERT_FALSE(a.animal().active_self());
  a.animal().set_active(true);
  EXPECT_EQ(a.enemy().health(), 100);
  EXPECT_FALSE(a.dead());
  EXPECT_TRUE(a.animal().get_component<collider>()->enabled());
  // A fresh fox takes two contacts again, so one must not kill it; damage left over from its first
  // life would.
  a.touch();
  EXPECT_FALSE(a.dead());
}

// Two engines in one process: a frame of one moves only the animals of its own scene.
TEST(WorldAnimals, EachSceneMovesOnlyItsOwnAnimals) {
  wild_world a({.kinds = {"Fox"}});
  wild_world b({.kinds = {"Fox", "Fox"}});
  EXPECT_EQ(a.handler().Move.size(), 1U);
  EXPECT_EQ(b.handler().Move.size(), 2U);
  a.player().set_position(a.animal().position() + vec3{1, 0, 0});  // in reach, not yet stepped
  // Three frames of the other world must leave this fox as it is, though its player stands in
  // reach; one frame of its own then starts the fight.
  b.w.frames(3);
  EXPECT_FALSE(a.anim().get_bool("Fighting"));
  a.w.frames(1);
  EXPECT_TRUE(a.anim().get_bool("Fighting"));
}

// Switching the copy on must add exactly one subscriber, and switching it off must take that one
// away and leave the original's in place.
TEST(WorldAnimals, ACopyOfALiveAnimalJoinsTheMoveEventItself) {
  wild_world a({.kinds = {"Fox"}});
  const std::size_t before = a.handler().Move.size();
  scene_object& copy = a.w.eng.active_scene().instantiate(a.animal(), a.animal().parent());
  copy.set_active(true);
  EXPECT_EQ(a.handler().Move.size(), before + 1);
  copy.set_active(false);
  EXPECT_EQ(a.handler().Move.size(), before);
}

TEST(WorldAnimals, AnimalWithoutPatrolPointsHoldsItsPlace) {
  wild_world a({.kinds = {"Fox"}});
  scene_object* patrol = a.animal().parent()->child(1);
  while (patrol->child_count() > 0) patrol->child(0)->set_parent(nullptr);
  // Switched off and on so that the animal gathers its points again, now from an empty patrol
  // object.
  a.animal().set_active(false);
  a.animal().set_active(true);
  EXPECT_TRUE(a.enemy().Points.empty());
  // At this distance a fox would pick a patrol point; with none it must get through the step and
  // still fight once the player is close.
  a.place_player({8, 0, 0});
  a.place_player({1, 0, 0});
  EXPECT_TRUE(a.anim().get_bool("Fighting"));
}

}  // namespace
}  // namespace prowl::testing
