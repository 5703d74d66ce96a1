#include "app/autoplay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <unordered_map>

#include "app/cli_status.h"
#include "app/runtime.h"
#include "app/window/ui_layout.h"
#include "engine/animator.h"
#include "engine/ui.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace prowl {

namespace {

constexpr const char* gameplay_ui = "/Canvas/GameplayUI";
constexpr const char* joystick_area = "/Canvas/GameplayUI/GameplayButtons/JoystickArea";
constexpr const char* pick_button = "/Canvas/GameplayUI/GameplayButtons/PickBtn";

// Tags of the animals as a player tells them apart by sight.
bool is_animal_tag(const std::string& t) {
  return t == "Rabbits" || t == "Fox" || t == "Deer" || t == "Ibex" || t == "Sheep" ||
         t == "Bear" || t == "Moose" || t == "Pig" || t == "Scorpio";
}

float flat_distance(vec3 a, vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

int leading_int(const std::string& s) {
  int v = 0;
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ')) ++i;
  std::from_chars(s.data() + i, s.data() + s.size(), v);
  return v;
}

}  // namespace

scene_object* touch_target(const scene& s, vec2 p, const ui_rect& banner) {
  return hit_test(ui_draw_order(s), p, banner);
}

namespace {

class bot {
 public:
  bot(runtime& rt, const autoplay_options& opt, std::ostream& out, std::ostream& err)
      : rt_(rt), opt_(opt), out_(out), err_(err) {}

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
    if (!done.empty() && done.back().completed && done.back().level == 20) name_player();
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
    return completed == asked ? 0 : 1;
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
      const auto result = attempt_level();
      r.seconds = rt_.eng().time() - start;
      r.kills = leading_int(label_of(std::string(gameplay_ui) + "/HUD/TargetCount"));
      r.health = label_of(std::string(gameplay_ui) + "/HUD/HealthText");
      r.completed = result == outcome::completed;
      r.den_open = level == 9 && shown("/Levels/Level9/Den") != nullptr;
      if (r.completed) {
        // The next button comes 4 s after the reward dialog; it starts the next level.
        wait_for([&] { return shown(std::string(gameplay_ui) + "/CompleteDialog/NextBtn"); }, 8);
        profile p(rt_.eng().store());
        r.cash = p.get(keys::Cash);
        r.diamonds = p.get(keys::Diamond);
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
    const std::string complete = ui + "/CompleteDialog", fail = ui + "/FailDialog",
                      splash = ui + "/FailSplash", buttons = ui + "/GameplayButtons";
    while (rt_.eng().time() - start < opt_.level_timeout) {
      if (shown(complete)) {
        release();
        return outcome::completed;
      }
      if (shown(fail) || shown(splash)) {
        release();
        return outcome::failed;
      }
      if (!shown(buttons)) {
        // Completing: the controls are gone until the reward dialog.
        release();
        step();
        continue;
      }
      act();
      step();
    }
    release();
    return outcome::timeout;
  }

  struct seen {
    scene_object* obj;
    vec3 pos;
  };

  enum class kind { goal, herb, coin, animal, player };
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
      else if (t == "Coin")
        tagged_.push_back({o.get(), kind::coin});
      else if (t == "Player")
        tagged_.push_back({o.get(), kind::player});
      else if (is_animal_tag(t))
        tagged_.push_back({o.get(), kind::animal});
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
    release();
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

  // Drags the joystick toward a point of the ground (the stick's up is the world's +z).
  void steer(vec3 here, vec3 to) {
    vec3 d = to - here;
    float len = std::hypot(d.x, d.z);
    if (len < 1e-3F) {
      release();
      return;
    }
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

  runtime& rt_;
  const autoplay_options& opt_;
  std::ostream& out_;
  std::ostream& err_;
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
         p2.ptr == last.data() + last.size() && a >= 1 && b <= 20 && a <= b;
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

CLI::App* add_autoplay_command(CLI::App& app) {
  struct args {
    autoplay_options opt;
    std::string levels = "1-20", profile, content;
  };
  auto a = std::make_shared<args>();
  CLI::App* cmd = app.add_subcommand("autoplay", "Let a bot play the game from a fresh profile");
  cmd->add_option("--levels", a->levels, "Levels that must be completed, A-B (1-20)");
  cmd->add_option("--seed", a->opt.seed, "Seed of the shared random generator");
  cmd->add_option("--profile", a->profile, "Profile file to create (it must not exist)")
      ->check(profile_file);
  cmd->add_option("--content", a->content, "Content folder");
  cmd->callback([a] {
    if (!parse_levels(a->levels, a->opt.first, a->opt.last)) {
      std::cerr << "autoplay: --levels takes A-B with 1 <= A <= B <= 20, not '" << a->levels
                << "'\n";
      throw CLI::RuntimeError(2);
    }
    a->opt.profile = a->profile;
    a->opt.content = a->content;
    throw CLI::RuntimeError(run_autoplay(a->opt, std::cout, std::cerr));
  });
  return cmd;
}

}  // namespace prowl
