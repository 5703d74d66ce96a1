#include "app/autoplay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "app/cli_status.h"
#include "engine/animal_controller.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/minimap.h"
#include "engine/orbit_camera.h"
#include "engine/terrain.h"
#include "engine/ui.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_rules.h"
#include "host/runtime.h"
#include "profile/keys.h"
#include "profile/profile.h"
#include "screen/ui_layout.h"
#include "world/enemy_script.h"

namespace prowl {

namespace {

constexpr const char* gameplay_ui = "/Canvas/GameplayUI";
constexpr const char* joystick_area = "/Canvas/GameplayUI/GameplayButtons/JoystickArea";
constexpr const char* pick_button = "/Canvas/GameplayUI/GameplayButtons/PickBtn";

// Tags of the animals as a player tells them apart by sight.
bool is_animal_tag(const std::string& t) {
  for (const EnemyScript::kind_rules& k : EnemyScript::kinds())
    if (t == k.tag) return true;
  return false;
}

float flat_distance(vec3 a, vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

scene_object* touch_target(const scene& s, vec2 p, const ui_rect& banner) {
  return hit_test(ui_draw_order(s), p, banner);
}

namespace {

class bot {
 public:
  bot(runtime& rt, const autoplay_options& opt, std::ostream& out, std::ostream& err)
      : rt_(rt), opt_(opt), out_(out), err_(err), model_(opt.player), rng_(opt.seed ^ 0x5bd1e995) {}

  // One try at the level the profile stands at, the gameplay scene already opening.
  trial_result trial() {
    trial_result r;
    const double start_wall = rt_.eng().time();
    const outcome o = attempt_level();
    r.won = o == outcome::completed;
    r.timed_out = o == outcome::timeout;
    r.seconds = played_s_ > 0 ? played_s_ : rt_.eng().time() - start_wall;
    r.hits = hits_;
    r.health_left = health_share();
    return r;
  }

  int play(std::vector<level_outcome>* outcomes) {
    if (!first_run()) {
      err_ << "autoplay: the first run did not reach the tutorial\n";
      return 1;
    }
    if (!tutorial()) {
      err_ << "autoplay: the tutorial did not lead to level 1\n";
      return 1;
    }
    std::vector<level_outcome> done;
    for (int level = 1; level <= opt_.last; ++level) {
      level_outcome r = play_level(level);
      done.push_back(r);
      char line[200];
      std::snprintf(line, sizeof line,
                    "level %2d: %-9s %6.1f s  attempts %d  kills %d  health %s  cash %d  "
                    "diamonds %d\n",
                    r.level, r.completed ? "completed" : "FAILED", r.seconds, r.attempts, r.kills,
                    r.health.c_str(), r.cash, r.diamonds);
      out_ << line << std::flush;
      if (!r.completed) break;
    }
    if (!done.empty() && done.back().completed && done.back().level == level_rules::last_level)
      name_player();
    int wanted = 0, completed = 0;
    for (auto& r : done)
      if (r.level >= opt_.first) {
        ++wanted;
        completed += r.completed ? 1 : 0;
      }
    const int asked = opt_.last - opt_.first + 1;
    profile p(rt_.eng().store());
    out_ << "summary: " << completed << " of " << asked << " levels completed (levels "
         << opt_.first << "-" << opt_.last << "), " << rt_.eng().time() << " s of game time"
         << ", totalLevels " << p.get(keys::totalLevels) << ", cash " << p.get(keys::Cash)
         << ", diamonds " << p.get(keys::Diamond) << ", kills " << p.get(keys::AnimalsKilled)
         << ", player level " << p.get(keys::PlayerLevel) << "\n";
    if (outcomes) *outcomes = done;
    (void)wanted;
    // From a fresh profile the levels come in order: completing level n opens level n+1.
    bool stored = true;
    for (const level_outcome& r : done)
      if (r.completed && r.total_levels <= r.level) {
        err_ << "autoplay: level " << r.level
             << " was completed but the stored progress did not advance (totalLevels "
             << r.total_levels << ")\n";
        stored = false;
      }
    return completed == asked && stored ? 0 : 1;
  }

 private:
  // ---- what a player sees -----------------------------------------------------------------

  scene& sc() { return rt_.eng().active_scene(); }

  // An object by path, found once per loaded scene (the bot asks for the same few every frame);
  // a miss, a destroyed or a renamed object is looked up again.
  scene_object* find(const std::string& path) {
    if (paths_loads_ != rt_.eng().scene_loads()) {
      paths_.clear();
      paths_loads_ = rt_.eng().scene_loads();
    }
    auto [it, fresh] = paths_.try_emplace(path, nullptr);
    scene_object* o = it->second;
    if (fresh || !o || o->destroyed() ||
        std::string_view(path).substr(path.rfind('/') + 1) != o->name())
      it->second = o = sc().find(path);
    return o;
  }

  scene_object* shown(const std::string& path) {
    scene_object* o = find(path);
    return o && o->active_in_hierarchy() ? o : nullptr;
  }

  std::string label_of(const std::string& path) {
    scene_object* o = shown(path);
    auto* t = o ? o->get_component<text_label>() : nullptr;
    return t ? t->text : std::string();
  }

  scene_object* touched(vec2 p) { return touch_target(sc(), p, shown_banner(rt_.eng())); }

  static vec2 centre(scene_object& o) {
    auto* r = o.get_component<rect_transform>();
    return r ? r->screen_rect().center() : vec2{};
  }

  // Taps the middle of what is drawn at `path`; true when that press reached a button there.
  bool tap(const std::string& path) {
    scene_object* o = shown(path);
    if (!o) return false;
    scene_object* hit = touched(centre(*o));
    if (!hit || !hit->get_component<button>()) return false;
    return rt_.eng().click(*hit) && hit == o;
  }

  void type_into(const std::string& path, const std::string& text) {
    scene_object* o = shown(path);
    if (!o || touched(centre(*o)) != o) return;
    if (auto* f = o->get_component<input_field>()) f->set_text(text);
  }

  void step() {
    rt_.step(opt_.frame_time);
    if (!rt_.eng().load_failure().empty()) throw std::runtime_error(rt_.eng().load_failure());
  }

  // Steps until `ready` holds or `seconds` of frames pass.
  template <class F>
  bool wait_for(F ready, double seconds) {
    const double until = rt_.eng().unscaled_time() + seconds;
    while (rt_.eng().unscaled_time() < until) {
      if (ready()) return true;
      step();
    }
    return ready();
  }

  void idle(double seconds) {
    wait_for([] { return false; }, seconds);
  }

  bool in_scene(const char* name) { return sc().name() == name; }

  // ---- the menu ---------------------------------------------------------------------------

  bool first_run() {
    // A fresh profile's opening tells its story; the bot skips it. The menu sets itself up and
    // the welcome dialog asks for a name.
    if (!wait_for(
            [&] {
              if (shown("/Canvas/AnimItems/Skip")) tap("/Canvas/AnimItems/Skip");
              return shown("/Canvas/MainMenuItems/PlayBtn") != nullptr;
            },
            20))
      return false;
    idle(0.5);
    // Later: the tutorial comes first, the name after the first hunts.
    tap("/Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later");
    idle(0.2);
    if (!tap("/Canvas/MainMenuItems/PlayBtn")) return false;
    return wait_for([&] { return in_scene("Gameplay"); }, 10);
  }

  bool tutorial() {
    if (!wait_for([&] { return shown("/Canvas/TutorialUI") != nullptr; }, 5)) return false;
    for (int i = 0; i < 10 && shown("/Canvas/TutorialUI"); ++i) {
      // The newest step button is the one the hand points at.
      std::string newest;
      for (int s = 5; s >= 1 && newest.empty(); --s)
        if (shown("/Canvas/TutorialUI/Step" + std::to_string(s)))
          newest = "/Canvas/TutorialUI/Step" + std::to_string(s);
      if (newest.empty()) break;
      tap(newest);
      idle(0.8);
      if (shown("/Canvas/Loading")) break;
    }
    // The tutorial reloads the scene into level 1.
    return wait_for([&] { return shown(gameplay_ui) && !shown("/Canvas/TutorialUI"); }, 15);
  }

  void name_player() {
    if (!wait_for([&] { return in_scene("MainMenu"); }, 15)) return;
    const std::string d = "/Canvas/MainMenuItems/Flags/Flag0/NameDialog";
    if (!wait_for([&] { return shown(d) != nullptr; }, 20)) return;
    type_into(d + "/NameInput", "Swiftpaw");
    tap(d + "/FlagRow/FlagBtn2");
    idle(0.2);
    tap(d + "/OkBtn");
    idle(0.5);
    out_ << "named the cheetah \"" << label_of("/Canvas/MainMenuItems/Name") << "\"\n";
  }

  // ---- a level ----------------------------------------------------------------------------

  level_outcome play_level(int level) {
    level_outcome r;
    r.level = level;
    for (int attempt = 1; attempt <= opt_.attempts && !r.completed; ++attempt) {
      r.attempts = attempt;
      const double start = rt_.eng().time();
      const int kills_before = profile(rt_.eng().store()).get(keys::AnimalsKilled);
      const auto result = attempt_level();
      r.seconds = rt_.eng().time() - start;
      // The kills of this try, from the profile's tally (level 8's counter shows its coins).
      r.kills = profile(rt_.eng().store()).get(keys::AnimalsKilled) - kills_before;
      r.health = label_of(std::string(gameplay_ui) + "/HUD/HealthText");
      r.completed = result == outcome::completed;
      r.den_open = level == 9 && shown("/Levels/Level9/Den") != nullptr;
      if (r.completed) {
        // The next button comes 4 s after the reward dialog; it starts the next level.
        wait_for([&] { return shown(std::string(gameplay_ui) + "/CompleteDialog/NextBtn"); }, 8);
        profile p(rt_.eng().store());
        r.cash = p.get(keys::Cash);
        r.diamonds = p.get(keys::Diamond);
        r.total_levels = p.get(keys::totalLevels);
        tap(std::string(gameplay_ui) + "/CompleteDialog/NextBtn");
      } else if (result == outcome::failed) {
        wait_for([&] { return shown(std::string(gameplay_ui) + "/FailDialog"); }, 8);
        tap(std::string(gameplay_ui) + "/FailDialog/Restart");
      } else {
        // Out of time: start the level again from the pause menu.
        tap(std::string(gameplay_ui) + "/GameplayButtons/PauseBtn");
        idle(0.2);
        tap(std::string(gameplay_ui) + "/PauseDialog/Restart");
      }
      idle(0.1);
    }
    return r;
  }

  enum class outcome { completed, failed, timeout };

  outcome attempt_level() {
    const std::string ui = gameplay_ui;
    // The briefing: the objective dialog, or the story screen whose Begin shows after a while.
    if (!wait_for([&] { return shown(ui + "/ObjectiveDialog") || shown(ui + "/StoryStart"); }, 12))
      return outcome::timeout;
    idle(0.3);
    if (shown(ui + "/ObjectiveDialog"))
      tap(ui + "/ObjectiveDialog/OkBtn");
    else
      tap(ui + "/StoryStart");
    const double start = rt_.eng().time();
    target_ = nullptr;
    retreating_ = false;
    picking_ = false;
    begin_attempt();
    const std::string complete = ui + "/CompleteDialog", fail = ui + "/FailDialog",
                      splash = ui + "/FailSplash", buttons = ui + "/GameplayButtons";
    while (rt_.eng().time() - start < opt_.level_timeout) {
      count_hits();
      if (shown(complete)) {
        release();
        if (played_s_ == 0) played_s_ = rt_.eng().time() - start;
        return outcome::completed;
      }
      if (shown(fail) || shown(splash)) {
        release();
        played_s_ = rt_.eng().time() - start;
        return outcome::failed;
      }
      if (!shown(buttons)) {
        // Completing: the controls are gone until the reward dialog.
        if (played_s_ == 0) played_s_ = rt_.eng().time() - start;
        release();
        step();
        continue;
      }
      if (model_) {
        perceive();
        act_as_person();
      } else {
        act();
      }
      step();
    }
    release();
    played_s_ = rt_.eng().time() - start;
    return outcome::timeout;
  }

  struct seen {
    scene_object* obj;
    vec3 pos;
  };

  // A pickup is a power or a plant: the perfect bot leaves them, a person takes what is shown.
  // A companion is one of the family that follows the cheetah (the lost cub, the family to the
  // den): the perfect bot leaves it to follow, a person leads it.
  enum class kind { goal, herb, coin, animal, player, landmark, pickup, companion };
  struct tagged {
    scene_object* obj;
    kind k;
  };

  // The objects whose tag the bot acts on, in creation order, listed again only when the scene,
  // its object count or any tag changed.
  const std::vector<tagged>& tagged_objects() {
    const scene& s = sc();
    if (tagged_loads_ == rt_.eng().scene_loads() && tagged_count_ == s.objects().size() &&
        tagged_changes_ == s.tag_changes())
      return tagged_;
    tagged_loads_ = rt_.eng().scene_loads();
    tagged_count_ = s.objects().size();
    tagged_changes_ = s.tag_changes();
    tagged_.clear();
    for (auto& o : s.objects()) {
      const std::string& t = o->tag();
      if (t == "Complete" || t == "Water")
        tagged_.push_back({o.get(), kind::goal});
      else if (t == "Herb" || t == "Ghost")  // a herb, or a carcass to carry home
        tagged_.push_back({o.get(), kind::herb});
      else if (t == "power" || t == "Plant")
        tagged_.push_back({o.get(), kind::pickup});
      else if (t == "Coin")
        tagged_.push_back({o.get(), kind::coin});
      else if (t == "Player")
        tagged_.push_back({o.get(), kind::player});
      else if (is_animal_tag(t))
        tagged_.push_back({o.get(), kind::animal});
      else if (t == "Animal")
        tagged_.push_back({o.get(), kind::companion});
    }
    return tagged_;
  }

  // What lies in view, by kind; animals only while they stand.
  void look(std::vector<seen>& goals, std::vector<seen>& herbs, std::vector<seen>& animals,
            std::vector<seen>& coins) {
    for (const tagged& t : tagged_objects()) {
      scene_object* o = t.obj;
      if (o->destroyed() || !o->active_in_hierarchy()) continue;
      switch (t.k) {
        case kind::goal:
          goals.push_back({o, o->position()});
          break;
        case kind::herb:
          herbs.push_back({o, o->position()});
          break;
        case kind::coin:
          coins.push_back({o, o->position()});
          break;
        case kind::animal: {
          auto* a = o->get_component<animator>();
          static const animator::flag_id dead = animator::flag("Dead");
          if (a && a->get_bool(dead)) continue;
          animals.push_back({o, o->position()});
          break;
        }
        case kind::player:
        case kind::landmark:
        case kind::pickup:
        case kind::companion:
          break;
      }
    }
  }

  static const seen* nearest(const std::vector<seen>& v, vec3 from) {
    const seen* best = nullptr;
    for (auto& s : v)
      if (!best || flat_distance(s.pos, from) < flat_distance(best->pos, from)) best = &s;
    return best;
  }

  scene_object* player() {
    for (const tagged& t : tagged_objects())
      if (t.k == kind::player && !t.obj->destroyed() && t.obj->active_in_hierarchy()) return t.obj;
    return nullptr;
  }

  static float health_fill(scene_object& animal) {
    // The bar over the animal shows what is left of it.
    for (std::size_t i : {3U, 1U}) {
      scene_object* b = animal.child(i);
      b = b ? b->child(0) : nullptr;
      b = b ? b->child(0) : nullptr;
      if (auto* img = b ? b->get_component<bar_image>() : nullptr) return img->fill();
    }
    return 1;
  }

  void act() {
    scene_object* me = player();
    if (!me) {
      release();
      return;
    }
    const vec3 here = me->position();
    if (shown(pick_button) && picking_) {
      release();
      tap(pick_button);
      picking_ = false;
      return;
    }
    std::vector<seen> goals, herbs, animals, coins;
    look(goals, herbs, animals, coins);
    if (const seen* g = nearest(goals, here)) {
      // A moving goal (a wandering cub) is met where it will be.
      vec3 aim = g->pos + g->obj->forward() * 0.5F;
      steer(here, aim);
      return;
    }
    if (const seen* h = nearest(herbs, here)) {
      picking_ = true;
      steer(here, h->pos);
      return;
    }
    if (const seen* a = nearest(animals, here)) {
      hunt(here, *a);
      return;
    }
    if (const seen* c = nearest(coins, here)) {
      steer(here, c->pos);
      return;
    }
    // Nothing to take: wait where the minimap points (a den the family is walking to); a place
    // that has not opened once the family stands there too is a step on a trail.
    std::vector<seen> marks = landmarks();
    std::erase_if(marks, [&](const seen& m) { return passed_.contains(m.obj); });
    if (const seen* m = nearest(marks, here)) {
      if (flat_distance(m->pos, here) > landmark_reached) {
        family_near_since_ = -1;
        steer(here, m->pos);
        return;
      }
      bool family = false, near = true;
      for (const tagged& t : tagged_objects())
        if (t.k == kind::companion && !t.obj->destroyed() && t.obj->active_in_hierarchy()) {
          family = true;
          near = near && flat_distance(t.obj->position(), here) <= companion_near_m;
        }
      const double now = rt_.eng().time();
      if (!family || !near)
        family_near_since_ = -1;
      else if (family_near_since_ < 0)
        family_near_since_ = now;
      else if (now - family_near_since_ > family_settle_s)
        passed_.insert(m->obj);
    }
    release();
  }

  // The places the minimap marks that are not things to take or hunt: level markers.
  std::vector<seen> landmarks() {
    std::vector<seen> out;
    for (component* c : sc().components()) {
      auto* m = dynamic_cast<minimap_marker*>(c);
      if (!m || m->destroyed() || !m->visible()) continue;
      scene_object& o = m->object();
      if (o.compare_tag("Player") || is_animal_tag(o.tag()) || o.compare_tag("Coin") ||
          o.compare_tag("Complete") || o.compare_tag("Herb") || o.compare_tag("Ghost") ||
          o.compare_tag("power") || o.compare_tag("Plant"))
        continue;
      out.push_back({&o, o.position()});
    }
    return out;
  }

  // Strike and spring away: touch the animal once, back off until the contact is over, return.
  void hunt(vec3 here, const seen& a) {
    if (a.obj != target_) {
      target_ = a.obj;
      retreating_ = false;
      last_fill_ = health_fill(*a.obj);
    }
    const float d = flat_distance(here, a.pos);
    const float fill = health_fill(*a.obj);
    if (!retreating_ && (fill < last_fill_ - 1e-4F || d < 0.6F)) {
      retreating_ = true;
      last_fill_ = fill;
    }
    if (retreating_ && d > 3.5F) retreating_ = false;
    if (retreating_) {
      vec3 away = here - a.pos;
      if (std::hypot(away.x, away.z) < 1e-3F) away = {1, 0, 0};
      steer(here, here + away);
    } else {
      steer(here, a.pos);
    }
  }

  // The ground directions the stick's up and right stand for: the heading of the camera the
  // cheetah's controller reads the stick by, else the world's +z and +x.
  std::pair<vec3, vec3> stick_frame() {
    vec3 fwd{0, 0, 1};
    const scene_object* cam = nullptr;
    if (scene_object* me = player())
      if (auto* c = me->get_component<animal_controller>()) cam = c->camera_ref;
    if (!cam)
      if (auto* o = rt_.eng().find_component<orbit_camera>()) cam = &o->object();
    if (cam) {
      vec3 f = cam->forward();
      if (std::hypot(f.x, f.z) > 1e-6F) fwd = vec3{f.x, 0, f.z}.normalized();
    }
    return {fwd, vec3{fwd.z, 0, -fwd.x}};
  }

  // Drags the joystick toward a point of the ground, read in the camera's frame.
  void steer(vec3 here, vec3 to) {
    vec3 w = to - here;
    if (std::hypot(w.x, w.z) < 1e-3F) {
      release();
      return;
    }
    const auto [fwd, right] = stick_frame();
    vec3 d{w.x * right.x + w.z * right.z, 0, w.x * fwd.x + w.z * fwd.z};
    float len = std::hypot(d.x, d.z);
    scene_object* area = shown(joystick_area);
    if (!area) return;
    if (!pressed_) {
      press_at_ = centre(*area);
      if (touched(press_at_) != area) return;  // something lies over the stick
      rt_.eng().pointer_down(*area, press_at_);
      pressed_ = true;
    }
    const float reach = 75;  // just inside the stick's range
    rt_.eng().pointer_drag(*area,
                           {press_at_.x + d.x / len * reach, press_at_.y + d.z / len * reach});
  }

  void release() {
    if (!pressed_) return;
    pressed_ = false;
    if (scene_object* area = find(joystick_area)) rt_.eng().pointer_up(*area);
  }

  // ---- a person at the stick ------------------------------------------------------------

  // What a person knows of one thing: where it was and how its bar stood when last seen.
  struct sighting {
    scene_object* obj;
    kind k;
    vec3 pos;
    float fill;
    double at;
    vec3 vel;  // as the eye judges it from the frame before
  };
  struct snapshot {
    double at;
    vec3 here;
    std::vector<sighting> things;
  };

  void begin_attempt() {
    history_.clear();
    memory_.clear();
    next_decision_ = 0;
    press_until_ = -1;
    explore_until_ = 0;
    waiting_since_ = -1;
    visited_.clear();
    led_.clear();
    led_seen_.clear();
    passed_.clear();
    waiting_for_ = false;
    family_near_since_ = -1;
    last_pos_.clear();
    played_s_ = 0;
    hits_ = 0;
    last_health_ = -1;
  }

  GameplayHandlerScript* handler() { return rt_.eng().find_component<GameplayHandlerScript>(); }

  float health_share() {
    auto* h = handler();
    return h && h->health > 0 ? std::clamp(h->currenthealth / h->health, 0.0F, 1.0F) : 0;
  }

  // Blows taken, told by the fall of the cheetah's health (for the report, not for deciding).
  void count_hits() {
    auto* h = handler();
    if (!h) return;
    if (last_health_ >= 0 && h->currenthealth < last_health_ - 1e-3F) ++hits_;
    last_health_ = h->currenthealth;
  }

  // The eye the world is drawn from: the rig that follows the cheetah, else the camera.
  bool eye(vec3& at, vec3& fwd, float& half_width) {
    const scene_object* o = nullptr;
    float fov = 60;
    if (auto* c = rt_.eng().find_component<camera>()) {
      fov = c->field_of_view;
      o = &c->object();
    }
    if (auto* rig = rt_.eng().find_component<orbit_camera>()) o = &rig->object();
    if (!o) return false;
    at = o->position();
    fwd = o->forward();
    // The field of view is the vertical one; the screen is 16:9 wide.
    constexpr float deg = std::numbers::pi_v<float> / 180;
    half_width = std::atan(std::tan(fov * 0.5F * deg) * 16.0F / 9.0F);
    return true;
  }

  // Every frame: what is in the camera's view and range, and what the minimap shows.
  void perceive() {
    scene_object* me = player();
    if (!me) return;
    const double now = rt_.eng().time();
    snapshot s{now, me->position(), {}};
    vec3 eye_at, eye_fwd;
    float half_width = 0;
    const bool has_eye = eye(eye_at, eye_fwd, half_width);
    const float eye_yaw = std::atan2(eye_fwd.x, eye_fwd.z);
    for (const tagged& t : tagged_objects()) {
      scene_object* o = t.obj;
      if (t.k == kind::player || o->destroyed() || !o->active_in_hierarchy()) continue;
      if (t.k == kind::animal) {
        auto* a = o->get_component<animator>();
        static const animator::flag_id dead = animator::flag("Dead");
        if (a && a->get_bool(dead)) continue;
      }
      const vec3 p = o->position();
      bool known = false;
      if (has_eye && flat_distance(p, s.here) <= model_->view_range_m) {
        vec3 to = p - eye_at;
        float off = std::remainder(std::atan2(to.x, to.z) - eye_yaw, 2 * std::numbers::pi_v<float>);
        known = std::abs(off) <= half_width && to.x * eye_fwd.x + to.z * eye_fwd.z > 0;
      }
      if (!known)
        if (auto* m = o->get_component<minimap_marker>())
          known = m->visible() && flat_distance(p, s.here) <= minimap_reach;
      if (known) {
        vec3 vel;
        if (auto it = last_pos_.find(o); it != last_pos_.end() && now > it->second.second)
          vel = (p - it->second.first) * static_cast<float>(1.0 / (now - it->second.second));
        s.things.push_back({o, t.k, p, t.k == kind::animal ? health_fill(*o) : 1.0F, now, vel});
      }
      last_pos_[o] = {p, now};
    }
    for (auto v = visited_.begin(); v != visited_.end();)
      v = now - v->second > revisit_after_s ? visited_.erase(v) : std::next(v);
    // A group's marker shows at what it marks (the nearest living animal of a herd, the cub
    // it watches over, a power at a shrine): that thing is known, else the place is.
    for (const seen& m : landmarks()) {
      auto* mark = m.obj->get_component<minimap_marker>();
      const scene_object* at = mark ? mark->shown_at(s.here) : nullptr;
      if (!at || flat_distance(at->position(), s.here) > minimap_reach) continue;
      kind k = kind::landmark;
      for (const tagged& t : tagged_objects())
        if (t.obj == at) k = t.k;
      if (k == kind::landmark) {
        if (!visited_.contains(m.obj))
          s.things.push_back({m.obj, kind::landmark, at->position(), 1.0F, now, {}});
        continue;
      }
      auto* thing = const_cast<scene_object*>(at);
      const bool known = std::any_of(s.things.begin(), s.things.end(),
                                     [&](const sighting& g) { return g.obj == thing; });
      if (!known)
        s.things.push_back(
            {thing, k, at->position(), k == kind::animal ? health_fill(*thing) : 1.0F, now, {}});
    }
    history_.push_back(std::move(s));
    while (history_.size() > 1 && history_[1].at <= now - model_->reaction_s) history_.pop_front();
  }

  // At each decision: the world as it was a reaction ago, and what is remembered of it.
  void act_as_person() {
    const double now = rt_.eng().time();
    if (now < next_decision_ || history_.empty()) return;
    next_decision_ = now + 1.0 / model_->decisions_per_s;
    const snapshot& s = history_.front();
    if (s.at > now - model_->reaction_s + 1e-9) return;  // not a reaction's worth seen yet
    std::unordered_set<const scene_object*> live;
    for (const tagged& t : tagged_objects())
      if (!t.obj->destroyed() && t.obj->active_in_hierarchy()) live.insert(t.obj);
    for (const seen& m : landmarks()) live.insert(m.obj);
    for (const sighting& g : s.things) memory_[g.obj] = g;
    for (auto it = memory_.begin(); it != memory_.end();) {
      const sighting& g = it->second;
      bool dead = false;
      if (live.contains(g.obj) && g.k == kind::animal)
        if (auto* a = g.obj->get_component<animator>()) {
          static const animator::flag_id flag = animator::flag("Dead");
          dead = a->get_bool(flag);
        }
      // A marked place, once seen on the minimap, stays in mind until given up; what moves is
      // remembered only a short while.
      const bool forgotten = g.k != kind::landmark && s.at - g.at > model_->memory_s;
      if (!live.contains(g.obj) || dead || forgotten)
        it = memory_.erase(it);
      else
        ++it;
    }
    if (shown(pick_button) && picking_) {
      release();
      tap(pick_button);
      picking_ = false;
      return;
    }
    // The cheetah stays in the middle of the screen, so where it is needs no looking: only the
    // world around it is seen a reaction late.
    scene_object* me = player();
    const vec3 here = me ? me->position() : s.here;
    auto nearest_of = [&](kind k) {
      const sighting* best = nullptr;
      for (auto& [o, g] : memory_)
        if (g.k == k && (!best || flat_distance(g.pos, here) < flat_distance(best->pos, here)))
          best = &g;
      return best;
    };
    if (const sighting* g = nearest_of(kind::goal)) {
      steer_aimed(here, g->pos);
      return;
    }
    const sighting* h = nearest_of(kind::herb);
    if (!h) h = nearest_of(kind::pickup);
    if (h) {
      picking_ = true;
      steer_aimed(here, h->pos);
      return;
    }
    if (const sighting* a = nearest_of(kind::animal)) {
      hunt_as_person(here, *a, now);
      return;
    }
    // One of the family: fetch it when it is not yet with the cheetah, and lead it, never
    // running so far ahead that it is lost.
    for (auto& [o, g] : memory_)
      if (g.k == kind::companion) {
        if (flat_distance(g.pos, here) < companion_with_m) led_.insert(o);
        led_seen_[o] = {g.pos, g.at};
      }
    if (const sighting* c = nearest_of(kind::companion); c && !led_.contains(c->obj)) {
      steer_aimed(here, c->pos);
      return;
    }
    if (lead(here, live)) return;
    if (const sighting* c = nearest_of(kind::coin)) {
      steer_aimed(here, c->pos);
      return;
    }
    // A marked place: go there and wait a while for what it promises, then look elsewhere.
    if (const sighting* m = nearest_of(kind::landmark)) {
      if (flat_distance(m->pos, here) > landmark_reached) {
        waiting_since_ = -1;
        steer_aimed(here, m->pos);
        return;
      }
      if (waiting_since_ < 0) waiting_since_ = now;
      // Leading the family, a place that has not opened once they stand there too is only a
      // step on the way.
      const bool passed =
          !led_.empty() && family_near_since_ >= 0 && now - family_near_since_ > family_settle_s;
      if (!passed && now - waiting_since_ < landmark_patience_s) {
        release();
        return;
      }
      visited_[m->obj] = now;
      memory_.erase(m->obj);
      waiting_since_ = -1;
    }
    explore(here, now);
  }

  // The bite by contact and the spring away, as the tutorial teaches it: run into the animal,
  // and once the bite shows on its bar, run off until out of its reach, then come back.
  void hunt_as_person(vec3 here, const sighting& a, double now) {
    if (a.obj != target_) {
      target_ = a.obj;
      retreating_ = false;
      press_until_ = -1;
      last_fill_ = a.fill;
    }
    const float d = flat_distance(here, a.pos);
    if (!retreating_ && press_until_ < 0 && (a.fill < last_fill_ - 1e-4F || d < 0.6F)) {
      press_until_ = now + model_->backoff_late_s;
      last_fill_ = a.fill;
    }
    if (!retreating_ && press_until_ >= 0 && now >= press_until_) {
      retreating_ = true;
      press_until_ = -1;
    }
    if (retreating_ && d > model_->backoff_m) retreating_ = false;
    if (retreating_) {
      vec3 away = here - a.pos;
      if (std::hypot(away.x, away.z) < 1e-3F) away = {1, 0, 0};
      steer_aimed(here, here + away);
    } else {
      // A running animal is met where it will be: where it was, carried on by its pace over
      // the reaction and a little more.
      steer_aimed(here, a.pos + a.vel * static_cast<float>(now - a.at + lead_s));
    }
  }

  // Leading one of the family, which walks far slower than the cheetah runs: wait when it has
  // fallen behind until it is near again, and when it is out of sight, go back to where it was
  // last seen. True while that holds the cheetah.
  bool lead(vec3 here, const std::unordered_set<const scene_object*>& live) {
    bool all_near = !led_.empty();
    for (auto it = led_.begin(); it != led_.end();) {
      const scene_object* o = *it;
      auto seen = led_seen_.find(o);
      if (!live.contains(o) || seen == led_seen_.end()) {
        it = led_.erase(it);
        continue;
      }
      const vec3 at = seen->second.first;
      const float d = flat_distance(at, here);
      if (!memory_.contains(o)) {
        // Out of sight: look back for it where it was; not there, it is lost to this person.
        if (d > companion_with_m) {
          steer_aimed(here, at);
          return true;
        }
        it = led_.erase(it);
        continue;
      }
      if (d > companion_behind_m) waiting_for_ = true;
      if (waiting_for_ && d > companion_near_m) {
        family_near_since_ = -1;
        release();
        return true;
      }
      waiting_for_ = false;
      all_near = all_near && d <= companion_near_m;
      ++it;
    }
    const double now = rt_.eng().time();
    if (!all_near)
      family_near_since_ = -1;
    else if (family_near_since_ < 0)
      family_near_since_ = now;
    return false;
  }

  // Nothing known: run to one place of the level's flat ground after another, looking about.
  void explore(vec3 here, double now) {
    if (now >= explore_until_ || flat_distance(here, waypoint_) < 6) {
      const auto& a = terrain::play_area;
      std::uniform_real_distribution<float> x(a.x0 + 8, a.x1 - 8), z(a.z0 + 8, a.z1 - 8);
      waypoint_ = {x(rng_), 0, z(rng_)};
      explore_until_ = now + 25;
    }
    steer_aimed(here, waypoint_);
  }

  // A heading off by the model's aim noise.
  void steer_aimed(vec3 here, vec3 to) {
    vec3 d = to - here;
    if (std::hypot(d.x, d.z) < 1e-3F) {
      release();
      return;
    }
    constexpr float deg = std::numbers::pi_v<float> / 180;
    std::uniform_real_distribution<float> noise(-model_->aim_noise_deg, model_->aim_noise_deg);
    const float turn = noise(rng_) * deg, c = std::cos(turn), sn = std::sin(turn);
    vec3 bent{d.x * c + d.z * sn, 0, -d.x * sn + d.z * c};
    steer(here, here + bent);
  }

  static constexpr float minimap_reach = 40;  // the minimap shows 80 m across
  static constexpr float landmark_reached = 3;
  static constexpr double landmark_patience_s = 50;
  static constexpr double revisit_after_s = 60;
  static constexpr double lead_s = 0.2;
  static constexpr float companion_with_m = 6;    // this near, the follower is with the cheetah
  static constexpr float companion_behind_m = 9;  // this far behind, wait for it
  static constexpr float companion_near_m = 4;    // and go on once it is this near
  static constexpr double family_settle_s = 3;    // the family stood by this long at a place

  runtime& rt_;
  const autoplay_options& opt_;
  std::ostream& out_;
  std::ostream& err_;
  const player_model* model_;
  std::mt19937_64 rng_;
  std::deque<snapshot> history_;
  std::unordered_map<const scene_object*, sighting> memory_;
  double next_decision_ = 0, press_until_ = -1, explore_until_ = 0, played_s_ = 0;
  double waiting_since_ = -1;
  std::unordered_map<const scene_object*, double> visited_;  // when given up on
  std::unordered_set<const scene_object*> led_;              // the family the cheetah leads
  std::unordered_set<const scene_object*> passed_;  // the perfect bot's trail steps behind it
  std::unordered_map<const scene_object*, std::pair<vec3, double>> led_seen_;
  bool waiting_for_ = false;
  double family_near_since_ = -1;
  std::unordered_map<const scene_object*, std::pair<vec3, double>> last_pos_;
  vec3 waypoint_;
  int hits_ = 0;
  float last_health_ = -1;
  bool pressed_ = false;
  vec2 press_at_;
  scene_object* target_ = nullptr;
  bool retreating_ = false;
  bool picking_ = false;
  float last_fill_ = 1;
  std::unordered_map<std::string, scene_object*> paths_;
  uint64_t paths_loads_ = UINT64_MAX;
  std::vector<tagged> tagged_;
  uint64_t tagged_loads_ = UINT64_MAX, tagged_changes_ = 0;
  std::size_t tagged_count_ = 0;
};

bool parse_levels(const std::string& text, int& a, int& b) {
  auto dash = text.find('-');
  std::string first = dash == std::string::npos ? text : text.substr(0, dash);
  std::string last = dash == std::string::npos ? text : text.substr(dash + 1);
  auto p1 = std::from_chars(first.data(), first.data() + first.size(), a);
  auto p2 = std::from_chars(last.data(), last.data() + last.size(), b);
  return p1.ec == std::errc() && p2.ec == std::errc() && p1.ptr == first.data() + first.size() &&
         p2.ptr == last.data() + last.size() && a >= 1 && b <= level_rules::last_level && a <= b;
}

}  // namespace

int run_autoplay(const autoplay_options& opt, std::ostream& out, std::ostream& err,
                 std::vector<level_outcome>* outcomes) {
  // Without a path the run's profile lives in memory only: nothing is left behind, and a frame
  // costs no disk write.
  std::filesystem::path profile_path =
      opt.profile.empty() ? std::filesystem::path(":memory:") : opt.profile;
  if (std::string problem = profile_path_problem(opt.profile); !problem.empty()) {
    err << "autoplay: " << problem << "; nothing was changed\n";
    return 2;
  }
  if (!opt.profile.empty() && std::filesystem::exists(profile_path)) {
    // The bot starts from a fresh profile and never overwrites a player's.
    err << "autoplay: the profile " << profile_path.string()
        << " already exists; give a path for a new one\n";
    return 1;
  }
  int status = 1;
  {
    runtime_options ro;
    ro.profile = profile_path;
    ro.content = opt.content;
    ro.seed = opt.seed;
    // A fixed start on the clock keeps the gift and quest timers the same from run to run.
    ro.clock_ticks = 638'000'000'000'000'000ULL;
    try {
      runtime rt(ro);
      rt.eng().open_scene(0);
      bot b(rt, opt, out, err);
      status = b.play(outcomes);
      // A scene reference the game needed and found unwired is a content fault worth a line.
      for (const std::string& line : rt.eng().unwired()) err << "autoplay: " << line << "\n";
      if (!rt.close() && status == 0) {
        err << "autoplay: the run's progress could not be saved to " << profile_path.string()
            << "\n";
        status = 1;
      }
    } catch (const std::exception& e) {
      err << "autoplay: " << e.what() << "\n";
      status = 1;
    }
  }
  return status;
}

trial_result play_trial(const trial_options& opt) {
  trial_result r;
  autoplay_options ao;
  ao.first = ao.last = opt.level;
  ao.seed = opt.seed;
  ao.content = opt.content;
  ao.frame_time = opt.frame_time;
  ao.level_timeout = opt.level_timeout;
  ao.attempts = 1;
  ao.player = opt.player;
  runtime_options ro;
  ro.profile = ":memory:";
  ro.content = opt.content;
  ro.seed = opt.seed;
  ro.clock_ticks = 638'000'000'000'000'000ULL;
  try {
    runtime rt(ro);
    {
      // A player who stands at this level: the tutorial behind them, the level unlocked and
      // chosen; everything else as a fresh profile has it.
      profile p(rt.eng().store());
      p.set(keys::Tutorial, 1);
      p.set(keys::totalLevels, opt.level);
      p.set(keys::CurrentLevel, opt.level);
    }
    rt.eng().open_scene(1);
    std::ostringstream out, err;
    bot b(rt, ao, out, err);
    r = b.trial();
  } catch (const std::exception& e) {
    r = {};
    r.error = e.what();
  }
  return r;
}

std::string every_level() {
  return std::to_string(level_rules::first_level) + "-" + std::to_string(level_rules::last_level);
}

CLI::App* add_autoplay_command(CLI::App& app) {
  struct args {
    autoplay_options opt;
    std::string levels = every_level(), profile, content, player;
  };
  auto a = std::make_shared<args>();
  CLI::App* cmd = app.add_subcommand("autoplay", "Let a bot play the game from a fresh profile");
  cmd->add_option("--levels", a->levels,
                  "Levels that must be completed, A-B (" + every_level() + ")");
  cmd->add_option("--seed", a->opt.seed, "Seed of the shared random generator");
  cmd->add_option("--profile", a->profile, "Profile file to create (it must not exist)")
      ->check(profile_file);
  cmd->add_option("--content", a->content, "Content folder");
  cmd->add_option("--player", a->player,
                  "Play as a person of this skill (" + player_model_names() + ")");
  cmd->callback([a] {
    if (!a->player.empty()) {
      a->opt.player = find_player_model(a->player);
      if (!a->opt.player) {
        std::cerr << "autoplay: --player takes one of " << player_model_names() << ", not '"
                  << a->player << "'\n";
        throw CLI::RuntimeError(2);
      }
    }
    if (!parse_levels(a->levels, a->opt.first, a->opt.last)) {
      std::cerr << "autoplay: --levels takes A-B with 1 <= A <= B <= " << level_rules::last_level
                << ", not '" << a->levels << "'\n";
      throw CLI::RuntimeError(2);
    }
    a->opt.profile = a->profile;
    a->opt.content = a->content;
    throw CLI::RuntimeError(run_autoplay(a->opt, std::cout, std::cerr));
  });
  return cmd;
}

}  // namespace prowl
