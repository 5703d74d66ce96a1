#include "world/enemy_script.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/guards.h"
#include "engine/minimap.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_rules.h"
#include "profile/catalogue.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "profile/saturate.h"
#include "profile/upgrades.h"

namespace prowl {

namespace {

// Flag numbers found once: the step runs for every animal every frame.
const animator::flag_id flag_moving = animator::flag("Moving");
const animator::flag_id flag_fighting = animator::flag("Fighting");
const animator::flag_id flag_dead = animator::flag("Dead");
const animator::flag_id flag_attack = animator::flag("Attack");

bool same_place(vec3 a, vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
constexpr float contact_distance = 2;
constexpr float point_reached = 3;
constexpr float full_health = 100;
constexpr float body_seconds = 2;  // a dead animal lies this long before it leaves the level
// What a kill pays the player.
constexpr float kill_stamina = 5;
constexpr float kill_experience = 50;
constexpr int kill_cash = 50;
constexpr int kill_diamonds = 2;

using Kind = EnemyScript::AnimalType;
using Handler = GameplayHandlerScript;
constexpr std::size_t bar = 3, ibex_bar = 1;  // the ibex model has fewer parts

// How each kind fights, one row per kind of content/catalogue.json and in its order (the
// catalogue gives a kind its tag, counter, quest, prefab, art and sounds).
struct fight_row {
  Kind type;
  float defense;
  float attack;
  bool fights;
  float chase_range;
  bool patrols;
  audio_source* GameplayHandlerScript::*death_sound;
  std::size_t bar_child;
};

// The strikes rise with the animal's size: a fox's takes a seventh of the cheetah's health, a
// bear's over a fifth; four or five blows in a hunt leave a cheetah hurt, seven or more end it.
// clang-format off
constexpr fight_row fight_rows[] = {
  // kind          defense attack fights chase patrols death sound             bar
  {Kind::Rabbit,   100,    5,     false,  0,    true,   nullptr,                bar},
  {Kind::Fox,      50,     14,    true,   0,    true,   &Handler::FoxDieSound,  bar},
  {Kind::Deer,     50,     16,    true,   0,    true,   &Handler::DeerDieSound, bar},
  {Kind::Ibex,     50,     18,    true,   0,    true,   nullptr,                ibex_bar},
  {Kind::Sheep,    50,     5,     true,   0,    true,   nullptr,                bar},
  {Kind::Bear,     20,     22,    true,   6,    false,  &Handler::BearDieSound, bar},
  {Kind::Moose,    50,     18,    true,   0,    true,   nullptr,                bar},
  {Kind::Pig,      50,     16,    true,   0,    true,   &Handler::PigDieSound,  bar},
  {Kind::Scorpio,  50,     20,    true,   0,    true,   nullptr,                bar},
};
const EnemyScript::kind_rules unknown_kind =
  {Kind::Rabbit,   "Untagged", 50, 5,   true,   0,    true,   nullptr, false, nullptr, bar};
// clang-format on

constexpr bool rows_follow_the_catalogue() {
  if (std::size(fight_rows) != catalogue::kinds.size()) return false;
  for (std::size_t i = 0; i < std::size(fight_rows); ++i)
    if (fight_rows[i].type != catalogue::kinds[i].id) return false;
  return true;
}
static_assert(rows_follow_the_catalogue(),
              "fight_rows needs one row for each kind of content/catalogue.json, in its order");

std::vector<EnemyScript::kind_rules> build_kinds() {
  std::vector<EnemyScript::kind_rules> out;
  for (const fight_row& f : fight_rows) {
    const catalogue::kind_facts& c = catalogue::kinds[static_cast<std::size_t>(f.type)];
    out.push_back({f.type, c.tag, f.defense, f.attack, f.fights, f.chase_range, f.patrols,
                   keys::kill_counter(f.type), c.quest, f.death_sound, f.bar_child});
  }
  return out;
}

}  // namespace

std::span<const EnemyScript::kind_rules> EnemyScript::kinds() {
  static const std::vector<kind_rules> rows = build_kinds();
  return rows;
}

const EnemyScript::kind_rules& EnemyScript::rules(AnimalType t) {
  const auto i = static_cast<std::size_t>(t);
  const auto rows = kinds();
  return i < rows.size() && rows[i].type == t ? rows[i] : unknown_kind;
}

// ---- activation

void EnemyScript::on_enable() {
  currentLevel = level_rules::played(profile(eng().store()).get(keys::CurrentLevel));
  islook = false;
  Handler_ = eng().find_component<GameplayHandlerScript>();
  Player_ = Handler_ ? Handler_->Player : nullptr;

  const std::size_t bar_holder = rules(AnimalTyp).bar_child;
  HealthBar = nullptr;
  bar_holder_ = object().child(bar_holder);
  if (bar_holder_) bar_holder_->set_active(true);
  if (scene_object* c = bar_holder_)
    if (scene_object* c0 = c->child(0))
      if (scene_object* c00 = c0->child(0)) HealthBar = c00->get_component<bar_image>();

  PointsObject = object().parent() ? object().parent()->child(1) : nullptr;
  Points.clear();
  if (PointsObject) Points = PointsObject->children();
  currentPoint = eng().random().range(0, static_cast<int>(Points.size()));

  const kind_rules& r = rules(AnimalTyp);
  object().set_tag(std::string(r.tag));
  set_health(full_health);
  Defense = r.defense;
  AttackPower = r.attack;

  anim_ = object().get_component<animator>();
  agent_ = object().get_component<nav_agent>();
  box_ = object().get_component<collider>();
  parked_ = false;
  show(stance::far);
  if (HealthBar) HealthBar->set_fill(1);
  if (box_) box_->set_enabled(true);
  HidePoints();
  subscribe();
}

void EnemyScript::on_disable() { unsubscribe(); }

// Does nothing when already subscribed, so one animal does not hold two records; without a handler
// it is not stepped.
void EnemyScript::subscribe() {
  if (subscribed_to_.value || !Handler_) return;
  if (!Handler_->herd) Handler_->herd = std::make_shared<animal_herd>();
  herd_ = Handler_->herd;
  // Tells the herd whether Move is being raised: a record freed during the raise must not be
  // reused while it can still be called.
  animal_record* r = herd_.value->add(Handler_->Move.raising());
  r->animal = this;
  r->handler = Handler_;
  // May be null: step() reads it only on a parked record, and UpdateMovement parks none without a
  // player.
  r->player = Player_;
  object().watch_moves(&r->moved);
  record_ = r;
  // Added once the record is filled, as step() follows its pointers without a check.
  Handler_->Move.add<&animal_record::step>(r);
  subscribed_to_ = Handler_;
}

void EnemyScript::unsubscribe() {
  if (!subscribed_to_.value) return;
  auto& move = subscribed_to_.value->Move;
  move.remove<&animal_record::step>(record_.value);
  subscribed_to_ = nullptr;
  // Cut before the record goes back to the herd, which may later give it to another animal; this
  // object would otherwise go on writing into it.
  object().watch_moves(nullptr);
  herd_.value->remove(record_.value, move.raising());
  record_ = nullptr;
  herd_ = nullptr;
}

void EnemyScript::set_health(float h) {
  health_ = h;
  // A parked record skips full steps, so without this a far animal whose health reached 0 would
  // not take its dead stance.
  if (record_.value) record_.value->parked = false;
}

void EnemyScript::HidePoints() {
  for (scene_object* p : Points)
    if (p)
      if (auto* mesh = p->get_component<visual>()) mesh->set_enabled(false);
}

// ---- movement

scene_object* EnemyScript::patrol_point() const {
  if (currentPoint < 0 || currentPoint >= static_cast<int>(Points.size())) return nullptr;
  return Points[static_cast<std::size_t>(currentPoint)];
}

void EnemyScript::go_to(vec3 where) {
  if (agent_) agent_->set_destination(where);
}

void EnemyScript::set_flag(animator::flag_id name, bool on) {
  if (anim_) anim_->set_bool(name, on);
}

void EnemyScript::face(vec3 from, vec3 where) {
  const vec3 d = where - from;
  // A zero direction has no rotation, so an animal standing on its goal keeps its heading.
  if (d.length() > 1e-6F) object().set_rotation(quat::look_rotation(d));
}

EnemyScript::stance EnemyScript::stance_at(float d) const {
  if (health_ <= 0) return stance::dead;
  if (d >= far_distance) return stance::far;
  const kind_rules& r = rules(AnimalTyp);
  if (d < contact_distance && r.fights) return stance::fight;
  if (d < r.chase_range) return stance::chase;
  return stance::patrol;
}

void EnemyScript::UpdateMovement() {
  if (!Handler_ || !Handler_->isGameStart || !Player_) return;
  // World positions walk the parent chain, so each is read once per step.
  const vec3 here = object().position();
  const vec3 player = Player_->position();
  const float d = distance(here, player);
  const kind_rules& kind = rules(AnimalTyp);
  const stance now = stance_at(d);
  if (now == stance::far) {
    // Parked where it stood last frame: flags off and its agent held there already.
    const bool stays = parked_ && same_place(here, parked_at_);
    parked_ = true;
    parked_at_ = here;
    note_step(here);
    if (stays) return;
  } else {
    parked_ = false;
    note_step(here);
  }

  // A group without patrol points leaves the animal nowhere to walk: it holds its place.
  scene_object* point = patrol_point();
  if (now != stance::far && now != stance::dead) {
    // How near the animal is to where it heads decides when it picks its next patrol point; a
    // chaser heads for the player while it is within chase distance.
    if (d < kind.chase_range)
      DisPoint = d;
    else if (kind.patrols && point)
      DisPoint = distance(here, point->position());
    if (DisPoint < point_reached) {
      currentPoint = eng().random().range(0, static_cast<int>(Points.size()));
      // A rabbit in the player's reach keeps its heading for this step.
      if (now == stance::patrol && d >= contact_distance) point = patrol_point();
    }
  }

  // A predator growls once as it sets off after the player.
  const bool starts_chase = now == stance::chase && !chasing_;
  chasing_ = now == stance::chase;
  switch (now) {
    case stance::far:
      go_to(here);
      islook = false;
      break;
    case stance::patrol:
      if (!kind.patrols) {
        go_to(here + vec3{0, 1, 0});  // it keeps its ground until the player comes close
      } else {
        islook = false;
        if (point) {
          go_to(point->position());
          face(here, point->position());
        }
      }
      break;
    case stance::chase:
      go_to(player);
      face(here, player);
      if (starts_chase && Handler_ && Handler_->AngrySound) Handler_->AngrySound->play();
      break;
    case stance::fight:
      go_to(here);
      islook = true;
      // Every fighter names itself, so a blow never plays the cry of an earlier attacker.
      Handler_->AttackingAnimal = std::string(rules(AnimalTyp).tag);
      break;
    case stance::dead:
      go_to(here);  // the body lies where it fell
      islook = false;
      break;
  }
  show(now);
  if (islook) face(here, player);
}

void EnemyScript::note_step(vec3 here) {
  if (animal_record* r = record_.value) {
    r->position = here;
    // Cleared together with storing the position, so a raised moved means the stored position may
    // be out of date.
    r->moved = false;
    r->parked = parked_;
  }
}

void EnemyScript::show(stance s) {
  // Walking for patrol and chase, except a bear standing its ground.
  const bool moving = s == stance::chase || (s == stance::patrol && rules(AnimalTyp).patrols);
  set_flag(flag_moving, moving);
  set_flag(flag_fighting, s == stance::fight);
  set_flag(flag_dead, s == stance::dead);
}

// ---- hits both ways

void EnemyScript::on_trigger_enter(scene_object& other) {
  if (other.compare_tag("SkillCollider")) {
    // Zero health makes damagecall end in die() for any Defense of 0 or more.
    set_health(0);
    if (HealthBar) HealthBar->set_fill(0);
    damagecall();
  }
  if (other.compare_tag("Player")) damagecall();
}

void EnemyScript::damagecall() {
  // The player's bought attack makes every bite take more than the kind's own figure.
  const float bite = Defense * (Handler_ ? upgrades::bite_factor(Handler_->attack) : 1.0F);
  set_health(health_ - bite);
  // Without a bar in the scene the animal still dies by its health.
  float fill = std::clamp(health_ / full_health, 0.0F, 1.0F);
  if (HealthBar) {
    HealthBar->set_fill(health_ / full_health);
    fill = HealthBar->fill();
  }
  if (fill > 0) return;
  die();
}

void EnemyScript::die() {
  show(stance::dead);
  // A dead animal has no health to show.
  if (bar_holder_) bar_holder_->set_active(false);
  go_to(object().position());
  if (box_) box_->set_enabled(false);

  if (Handler_) {
    Handler_->AddHealth(0);
    Handler_->AddStamina(kill_stamina);
    Handler_->AddExperience(kill_experience);
    Handler_->AddCash(kill_cash);
    Handler_->AddDiamond(kill_diamonds);
  }

  profile p(eng().store());
  p.set(keys::HuntedAnimals, saturating_add(p.get(keys::HuntedAnimals), 1));
  p.set(keys::AnimalsKilled, saturating_add(p.get(keys::AnimalsKilled), 1));

  const kind_rules& kind = rules(AnimalTyp);
  const int_key* counter = kind.counter;
  const bool quests = kind.quest;
  audio_source* death_sound = Handler_ && kind.death_sound ? Handler_->*kind.death_sound : nullptr;
  if (counter) p.set(*counter, saturating_add(p.get(*counter), 1));
  if (Handler_) Handler_->Killed.raise({quests});
  play(death_sound);

  if (Handler_) Handler_->UpdateKillCount(1);
  if (auto* marker = object().get_component<minimap_marker>()) marker->hide();
  invoke<&EnemyScript::EnemyFalse>(body_seconds);
}

void EnemyScript::EnemyFalse() {
  if (level_rules::rule(currentLevel).animals_leave_ghost && Handler_ && Handler_->InsGhost) {
    // The level's pick-up is left where the animal lay.
    scene_object& copy = object().owner().instantiate(*Handler_->InsGhost, nullptr);
    // The copy has no parent, so switching the animal off below does not take it along.
    copy.set_position(object().position());
    copy.set_rotation(object().rotation());
    copy.set_active(true);
  }
  object().set_active(false);
  if (Handler_ && Handler_->AngrySound) Handler_->AngrySound->stop();
}

// Called by name from an event of the Fighting clip, so the strike lands at the clip's moment and
// not when the stance changes.
void EnemyScript::Damage() {
  eng().log().write("Attacktrue");
  // The fighting clip can still run on the body in its last two seconds; a dead animal hurts no
  // one.
  if (Handler_ && Handler_->isGameStart && health_ > 0) {
    Handler_->DamageCall(AttackPower);
  } else {
    set_flag(flag_attack, false);
  }
}

void EnemyScript::reflect(type_builder<EnemyScript>& b) {
  std::vector<std::pair<std::string, AnimalType>> names;
  for (const catalogue::kind_facts& k : catalogue::kinds) names.emplace_back(k.kind, k.id);
  b.enum_field("AnimalTyp", &EnemyScript::AnimalTyp, std::move(names))
      .op("UpdateMovement", &EnemyScript::UpdateMovement)
      .op("damagecall", &EnemyScript::damagecall)
      .op("Damage", &EnemyScript::Damage)
      .op("EnemyFalse", &EnemyScript::EnemyFalse)
      .op("HidePoints", &EnemyScript::HidePoints);
}

void EnemyScript::validate(EnemyScript& a, check_context& ctx) {
  scene_object& o = a.object();
  const kind_rules& kind = rules(a.AnimalTyp);
  const std::size_t at = kind.bar_child;
  scene_object* holder = o.child(at);
  scene_object* bar = holder && holder->child(0) ? holder->child(0)->child(0) : nullptr;
  if (!bar || !bar->get_component<bar_image>())
    ctx.fault(
        &o, "the animal has no health bar at child " + std::to_string(at) + " / child 0 / child 0");
  if (!o.get_component<nav_agent>()) ctx.fault(&o, "the animal has no NavAgent");
  if (!o.get_component<collider>()) ctx.fault(&o, "the animal has no Collider");
  if (!o.get_component<minimap_marker>()) ctx.fault(&o, "the animal has no MinimapMarker");
  auto* anim = o.get_component<animator>();
  bool strikes = false;
  if (anim)
    for (auto& clip : anim->clips)
      if (clip.flag == "Fighting")
        for (auto& e : clip.events) strikes = strikes || e.op == "Damage";
  if (!strikes && kind.fights)
    ctx.fault(&o, "the animal's \"Fighting\" clip never calls Damage, so it never strikes");
  if (o.child_count() < 5)
    ctx.fault(&o, "the animal has " + std::to_string(o.child_count()) +
                      " children; target sweeps switch on child 2 or 4");
  // Patrol points live at child 1 of the group; a prefab seen alone has no group yet.
  if (!o.parent()) return;
  scene_object* points = o.parent()->child(1);
  if (kind.patrols && (!points || points->child_count() == 0))
    ctx.fault(&o, "the animal's group has no patrol points at child 1");
}

}  // namespace prowl
