#include "app/check.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "app/game_types.h"
#include "app/runtime.h"
#include "engine/animator.h"
#include "engine/content_path.h"
#include "engine/engine.h"
#include "engine/minimap.h"
#include "engine/nav_agent.h"
#include "engine/physics.h"
#include "engine/scene_loader.h"
#include "engine/ui.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_rules.h"
#include "menu/main_menu.h"
#include "menu/name_and_flag.h"
#include "menu/tutorial.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/link_launcher.h"
#include "services/memory_store.h"
#include "shop/car_selection.h"
#include "shop/level_selection.h"
#include "shop/skill_selection.h"
#include "world/enemy_script.h"
#include "world/player_handler.h"

namespace prowl {

namespace {

constexpr int level_count = level_rules::last_level;

// The level root paths a level's rules switch, beyond R/1 which every level reads.
struct level_paths {
  std::vector<std::vector<std::size_t>> paths;    // must exist
  std::vector<std::vector<std::size_t>> markers;  // must exist and carry a minimap marker
  int sweep_child = -1;                           // the target sweep's child, or -1
};

level_paths paths_of(const level_rules::level_rule& rule) {
  level_paths r;
  auto add = [](std::vector<std::vector<std::size_t>>& to, const std::vector<std::size_t>& p) {
    if (std::find(to.begin(), to.end(), p) == to.end()) to.push_back(p);
  };
  for (const auto* steps : {&rule.play_start, &rule.completion, &rule.ghosts_done, &rule.pick})
    for (const level_rules::step& st : *steps) {
      if (st.where != level_rules::anchor::level) continue;
      if (st.what == level_rules::action::sweep)
        r.sweep_child = static_cast<int>(st.path.at(0));
      else if (st.what == level_rules::action::marker)
        add(r.markers, st.path);
      else if (!st.path.empty())
        add(r.paths, st.path);
    }
  return r;
}

std::string path_text(const std::vector<std::size_t>& p) {
  std::string s = "R";
  for (auto i : p) s += "/" + std::to_string(i);
  return s;
}

scene_object* at(scene_object* o, const std::vector<std::size_t>& p) {
  for (auto i : p) o = o ? o->child(i) : nullptr;
  return o;
}

template <class T>
void collect(scene_object* o, std::vector<T*>& out) {
  if (!o) return;
  for (auto& c : o->components())
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (auto* ch : o->children()) collect(ch, out);
}

int count_tagged(scene_object* o, std::string_view tag) {
  if (!o) return 0;
  int n = o->compare_tag(tag) ? 1 : 0;
  for (auto* ch : o->children()) n += count_tagged(ch, tag);
  return n;
}

class checker {
 public:
  explicit checker(const std::filesystem::path& dir)
      : dir_(dir),
        eng_(game_types(), services{&store_,
                                    &clock_,
                                    &random_,
                                    &ads_,
                                    &analytics_,
                                    &links_,
                                    &log_,
                                    nullptr,
                                    &graphics_,
                                    {}}) {
    eng_.set_content_dir(dir);
  }

  std::vector<std::string> run() {
    // The same build list the game reads, by the same rule for paths.
    std::vector<build_entry> entries;
    int index = 0;
    try {
      nlohmann::json build = read_json_file((dir_ / "build.json").string());
      if (build.is_object() && build.contains("scenes") && build["scenes"].is_array())
        index = static_cast<int>(build["scenes"].size());
      entries = parse_build_list(build, dir_, (dir_ / "build.json").string(), &faults_);
    } catch (const load_error& e) {
      fault(e.what());
      return faults_;
    }
    std::vector<std::unique_ptr<scene>> scenes;
    for (const build_entry& s : entries) scenes.push_back(load(s.file.string(), s.name, s.index));
    if (index < 2) fault((dir_ / "build.json").string() + ": needs the menu and gameplay scenes");
    for (auto& s : scenes)
      if (s) check_scene(*s);
    check_prefabs();
    // One line per fault: a prefab's fault shows once even when many instances carry it.
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (auto& f : faults_)
      if (seen.insert(f).second) out.push_back(f);
    return out;
  }

 private:
  void fault(std::string line) { faults_.push_back(std::move(line)); }

  std::unique_ptr<scene> load(const std::string& label, const std::string& name, int index) {
    try {
      return load_doc(read_json_file(label), label, name, index);
    } catch (const load_error& e) {
      fault(e.what());
    }
    return nullptr;
  }

  std::unique_ptr<scene> load_doc(const nlohmann::json& doc, const std::string& label,
                                  const std::string& name, int index) {
    try {
      std::vector<std::string> found;
      auto s = build_scene(eng_, doc, label, name, index, &found);
      for (auto& f : found) fault(f);
      labels_[s.get()] = label;
      return s;
    } catch (const load_error& e) {
      fault(e.what());
    } catch (const std::exception& e) {
      fault(label + ": " + e.what());
    }
    return nullptr;
  }

  std::string where(scene& s, const scene_object* o) {
    return labels_[&s] + ": " + (o ? o->path() : std::string("/"));
  }

  void check_scene(scene& s) {
    std::vector<EnemyScript*> animals;
    for (auto& o : s.objects())
      if (!o->parent()) collect(o.get(), animals);
    for (auto* a : animals) check_animal(where(s, &a->object()), *a);
    if (auto* g = single<GameplayHandlerScript>(s)) check_gameplay(s, *g);
    if (auto* m = single<MainMenuScript>(s)) check_menu(s, *m);
    check_locks(s);
    check_controls(s);
  }

  // The screens' controls: every operation a button must reach is bound, with each argument.
  void check_controls(scene& s) {
    std::map<std::string, std::set<int>> bound;  // "Type.Op" -> int arguments (-1: none)
    for (auto* c : s.components())
      if (auto* b = dynamic_cast<button*>(c))
        for (auto& bnd : b->on_click)
          if (bnd.op && bnd.target && bnd.target->type()) {
            const int* i = std::get_if<int>(&bnd.arg);
            bound[bnd.target->type()->name + "." + bnd.op->name].insert(i ? *i : -1);
          }
    struct want {
      const char* op;
      int from, to;  // the int arguments from..to; 0, -1 for no argument
    };
    std::vector<want> wants;
    if (single<MainMenuScript>(s))
      wants = {{"MainMenuScript.PlayBtnClicked", 0, -1},
               {"MainMenuScript.GiftBtnClicked", 0, -1},
               {"MainMenuScript.HealthAttributeBtnClicked", 0, -1},
               {"MainMenuScript.DefenceAttributeBtnClicked", 0, -1},
               {"MainMenuScript.AttackAttributeBtnClicked", 0, -1},
               {"MainMenuScript.SelectQuality", 1, 3},
               {"MainMenuScript.SelectSound", 0, 1},
               {"MainMenuScript.GenderClick", 1, 2},
               {"MainMenuScript.ModeSelection", 0, -1},
               {"MainMenuScript.AdCall", 0, -1},
               {"MainMenuScript.MoreAppsBtn", 0, -1},
               {"MainMenuScript.RateUsBtn", 0, -1},
               {"MainMenuScript.SkillBtnClicked", 1, 5},
               {"EnterNameAndFlagScript.OkBtnClicked", 0, -1},
               {"CarSelectionScript.PlayerTextureBtnClicked", 1, 5},
               {"CarSelectionScript.LeftButtonClicked", 0, -1},
               {"CarSelectionScript.RightButtonClicked", 0, -1},
               {"CarSelectionScript.BuyButtonClicked", 0, -1},
               {"CarSelectionScript.OkButtonNotEnoughCash", 0, -1},
               {"CarSelectionScript.YesButtonClickedBuyDialog", 0, -1},
               {"CarSelectionScript.NoButtonClickedBuyDialog", 0, -1},
               {"CarSelectionScript.SelectButtonClicked", 0, -1},
               {"CarSelectionScript.BackBtnClicked", 0, -1},
               {"CarSelectionScript.EnvSelectionClicked", 1, 3},
               {"CarSelectionScript.BuyEnvBtnClicked", 1, 3},
               {"CarSelectionScript.checkskillstatus", 0, 4},
               {"CarSelectionScript.skillunlock", 1, 4},
               {"CarSelectionScript.buyskillbtnclicked", 0, -1},
               {"CarSelectionScript.VideoButtonClicked", 0, -1},
               {"LevelSelectionScript.LevelButtonClicked", 1, level_count},
               {"LevelSelectionScript.LoadLevel", 0, -1},
               {"SkillSelection.checkskillstatus", 0, 4},
               {"SkillSelection.skillunlock", 1, 4},
               {"SkillSelection.buyskillbtnclicked", 0, -1},
               {"DailyQuestScript.GetReward", 1, 5}};
    if (single<GameplayHandlerScript>(s))
      wants = {{"GameplayHandlerScript.ObjectiveOkBtnClicked", 0, -1},
               {"GameplayHandlerScript.PauseBtnClicked", 0, -1},
               {"GameplayHandlerScript.ResumeBtnClicked", 0, -1},
               {"GameplayHandlerScript.RestartBtnClicked", 0, -1},
               {"GameplayHandlerScript.HomeBtnClicked", 0, -1},
               {"GameplayHandlerScript.VideoButtonClicked", 0, -1},
               {"GameplayHandlerScript.CP", 0, -1},
               {"GameplayHandlerScript.skip", 0, -1},
               {"GameplayHandlerScript.SkillBtnClicked", 1, 5},
               {"PlayerHandlerScript.PickBtnClicked", 0, -1},
               {"TutorialScript.OkbtnClicked", 0, -1},
               {"TutorialScript.skipbtnclicked", 0, -1},
               {"DailyQuestScript.GetReward", 1, 5}};
    for (auto& w : wants) {
      auto it = bound.find(w.op);
      if (it == bound.end()) {
        fault(labels_[&s] + ": no button calls " + w.op);
        continue;
      }
      for (int a = w.from; a <= w.to; ++a)
        if (!it->second.count(a))
          fault(labels_[&s] + ": no button calls " + w.op + " with " + std::to_string(a));
    }
  }

  template <class T>
  T* single(scene& s) {
    T* found = nullptr;
    for (auto* c : s.components())
      if (auto* t = dynamic_cast<T*>(c)) found = t;
    return found;
  }

  // An animal's own layout: what it finds by index at activation and what its fight calls.
  void check_animal(const std::string& w, EnemyScript& a) {
    scene_object& o = a.object();
    const bool ibex = a.AnimalTyp == EnemyScript::AnimalType::Ibex;
    scene_object* bar = at(&o, {ibex ? 1U : 3U, 0, 0});
    if (!bar || !bar->get_component<bar_image>())
      fault(w + ": the animal has no health bar at child " + (ibex ? "1" : "3") +
            " / child 0 / child 0");
    if (!o.get_component<nav_agent>()) fault(w + ": the animal has no NavAgent");
    if (!o.get_component<collider>()) fault(w + ": the animal has no Collider");
    if (!o.get_component<minimap_marker>()) fault(w + ": the animal has no MinimapMarker");
    auto* anim = o.get_component<animator>();
    bool strikes = false;
    if (anim)
      for (auto& clip : anim->clips)
        if (clip.flag == "Fighting")
          for (auto& e : clip.events) strikes = strikes || e.op == "Damage";
    if (!strikes && a.AnimalTyp != EnemyScript::AnimalType::Rabbit)
      fault(w + ": the animal's \"Fighting\" clip never calls Damage, so it never strikes");
    if (o.child_count() < 5)
      fault(w + ": the animal has " + std::to_string(o.child_count()) +
            " children; target sweeps switch on child 2 or 4");
    // Patrol points live at child 1 of the group; a prefab seen alone has no group yet.
    if (!o.parent()) return;
    scene_object* points = o.parent()->child(1);
    if (a.AnimalTyp != EnemyScript::AnimalType::Bear && (!points || points->child_count() == 0))
      fault(w + ": the animal's group has no patrol points at child 1");
  }

  void check_gameplay(scene& s, GameplayHandlerScript& g) {
    const std::string w = where(s, &g.object());
    auto need = [&](scene_object* o, const char* field) {
      if (!o) fault(w + ": GameplayHandlerScript field '" + std::string(field) + "' is not set");
      return o;
    };
    need(g.Player, "Player");
    need(g.family2, "family2");
    need(g.Family, "Family");
    need(g.Cheetahpsolevel2, "Cheetahpsolevel2");
    need(g.Cheetahlevel3, "Cheetahlevel3");
    need(g.InsGhost, "InsGhost");
    need(g.ObjectiveDialog, "ObjectiveDialog");
    need(g.GameplayButtons, "GameplayButtons");
    need(g.NextBtn, "NextBtn");
    if (g.Objectives.size() < level_count)
      fault(w + ": " + std::to_string(g.Objectives.size()) + " objective texts for 20 levels");
    for (std::size_t i = 0; i < g.Objectives.size(); ++i)
      if (g.Objectives[i].empty())
        fault(w + ": level " + std::to_string(i + 1) + " has no objective text");
    if (g.cubobjectives.size() < 5)
      fault(w + ": " + std::to_string(g.cubobjectives.size()) + " story texts for levels 1 to 5");
    if (g.PlayerPos.size() < level_count)
      fault(w + ": " + std::to_string(g.PlayerPos.size()) + " start poses for 20 levels");
    if (g.skillunlocked.size() != 5) fault(w + ": skillunlocked needs 5 markers");
    if (g.Env.size() != 3) fault(w + ": Env needs the 3 environment roots");
    if (g.Mat.size() != 2) fault(w + ": Mat needs 2 sky materials");
    if (g.Player) {
      if (auto* ph = g.Player->get_component<PlayerHandlerScript>()) {
        const std::string pw = where(s, g.Player) + ": PlayerHandlerScript field '";
        const std::pair<const void*, const char*> wired[] = {
            {ph->PickBtn, "PickBtn"},
            {ph->GhostinJaw, "GhostinJaw"},
            {ph->PlantinJaw, "PlantinJaw"},
            {ph->Handler, "Handler"},
            {ph->finalpos, "finalpos"},
            {ph->BlackImg, "BlackImg"},
            {ph->level18endscene, "level18endscene"},
            {ph->picksound, "picksound"}};
        for (auto& [p, name] : wired)
          if (!p) fault(pw + name + "' is not set");
        if (ph->PickBtn && !ph->PickBtn->get_component<button>())
          fault(where(s, ph->PickBtn) + ": the pick button has no Button");
      } else {
        fault(where(s, g.Player) + ": the player has no PlayerHandlerScript");
      }
      for (std::size_t c = 2; c <= 7; ++c)
        if (!g.Player->child(c))
          fault(where(s, g.Player) + ": the player has no child " + std::to_string(c) +
                (c == 7 ? " (the shared skill effect)" : " (a skill effect)"));
    }
    // What the level rows switch outside the level roots.
    for (const level_rules::level_rule& row : level_rules::table())
      for (const auto* steps : {&row.play_start, &row.completion})
        for (const level_rules::step& st : *steps) {
          std::vector<scene_object*> bases;
          const char* name = "";
          if (st.where == level_rules::anchor::cheetah_level2) {
            bases = g.Cheetahlevel2;
            name = "Cheetahlevel2 entry";
          } else if (st.where == level_rules::anchor::cheetah_level3) {
            bases = {g.Cheetahlevel3};
            name = "Cheetahlevel3";
          }
          for (scene_object* b : bases)
            if (b && !at(b, st.path))
              fault(where(s, b) + ": level " + std::to_string(row.level) + " switches child " +
                    path_text(st.path).substr(2) + " of the " + name + ", which is missing");
        }
    if (g.InsGhost && !g.InsGhost->compare_tag("Ghost"))
      fault(where(s, g.InsGhost) + ": the pick-up dead animals leave is not tagged \"Ghost\"");
    if (!need(g.LevelsObject, "LevelsObject")) return;
    if (g.LevelsObject->child_count() != level_count)
      fault(where(s, g.LevelsObject) + ": " + std::to_string(g.LevelsObject->child_count()) +
            " level roots for 20 levels");
    for (int n = 1; n <= level_count; ++n)
      if (scene_object* r = g.LevelsObject->child(static_cast<std::size_t>(n - 1)))
        check_level(s, n, *r);
  }

  void check_level(scene& s, int n, scene_object& r) {
    const std::string w = where(s, &r) + ": level " + std::to_string(n);
    const level_rules::level_rule& row = level_rules::rule(n);
    const level_paths rule = paths_of(row);
    scene_object* targets = r.child(1);
    if (!targets) {
      fault(w + ": no R/1 (the target group)");
      return;
    }
    for (auto& p : rule.paths)
      if (!at(&r, p)) fault(w + ": no " + path_text(p));
    for (auto& p : rule.markers) {
      scene_object* o = at(&r, p);
      if (!o)
        fault(w + ": no " + path_text(p));
      else if (!o->get_component<minimap_marker>())
        fault(w + ": " + path_text(p) + " has no minimap marker to enable");
    }
    if (rule.sweep_child >= 0)
      for (std::size_t d = 0; d < targets->child_count(); ++d) {
        scene_object* t = at(targets, {d, 0});
        std::string tp = "R/1/" + std::to_string(d) + "/0";
        if (!t) {
          fault(w + ": target holder R/1/" + std::to_string(d) + " has no target at child 0");
          continue;
        }
        if (!t->get_component<minimap_marker>()) fault(w + ": " + tp + " has no minimap marker");
        if (!t->child(static_cast<std::size_t>(rule.sweep_child)))
          fault(w + ": " + tp + " has no child " + std::to_string(rule.sweep_child) +
                " for play start to switch on");
      }
    const int water = count_tagged(&r, "Water");
    if (water > 0 && !at(&r, {1, 1}))
      fault(w + ": the \"Water\" trigger hides R/1/1, which is missing");

    // What ends the level: the kill target, or a trigger its objective names.
    std::vector<EnemyScript*> animals;
    collect(&r, animals);
    const int kills = static_cast<int>(animals.size());
    const int target = static_cast<int>(targets->child_count());
    const int coins = count_tagged(&r, "Coin");
    const bool coin_goal = row.coins_to_complete > 0 && !row.coins_beside_hunt;
    const bool trigger_goal = count_tagged(&r, "Complete") > 0 || water > 0 ||
                              (coin_goal && coins >= row.coins_to_complete);
    if (!row.completes_by_kills) {
      if (count_tagged(&r, "Complete") == 0)
        fault(w + ": kills never end level " + std::to_string(n) +
              " and it has no \"Complete\" trigger");
      return;
    }
    if (coin_goal && coins < row.coins_to_complete)
      fault(w + ": " + std::to_string(row.coins_to_complete) + " coins end level " +
            std::to_string(n) + ", it has " + std::to_string(coins));
    if (target == 0) {
      fault(w + ": the target group is empty, so the level completes by itself after set-up");
      return;
    }
    if (!trigger_goal && kills < target)
      fault(w + ": a hunting level with " + std::to_string(kills) +
            " animals for a kill target of " + std::to_string(target));
    if (trigger_goal && kills >= target)
      fault(w + ": " + std::to_string(kills) + " animals can meet the kill target of " +
            std::to_string(target) + ", ending the level by accident");
  }

  void check_menu(scene& s, MainMenuScript& m) {
    const std::string w = where(s, &m.object());
    if (m.TimeInMintues <= 0) fault(w + ": TimeInMintues must be positive");
    if (m.GiftDialog && (!m.GiftDialog->child(2) || !at(m.GiftDialog, {3, 0})))
      fault(where(s, m.GiftDialog) + ": the gift dialog needs children 2 and 3/0");
    if (m.GifBtn && !m.GifBtn->child(1))
      fault(where(s, m.GifBtn) + ": the gift button needs children 0 and 1");
    if (m.Player && !m.Player->child(7))
      fault(where(s, m.Player) + ": the menu's animal has no child 7 for skill previews");
    if (auto* d = single<EnterNameAndFlagScript>(s)) {
      if (d->Flags.size() != m.Flag.size())
        fault(where(s, &d->object()) + ": the dialog has " + std::to_string(d->Flags.size()) +
              " flags, the menu " + std::to_string(m.Flag.size()) + " flag pictures");
      auto* field = d->InputField ? d->InputField->get_component<input_field>() : nullptr;
      if (!field || field->character_limit < 1 || field->character_limit > 16)
        fault(where(s, &d->object()) + ": the name field needs a limit of 1 to 16 characters");
    } else {
      fault(w + ": the menu has no name and flag dialog");
    }
    // The opening animation calls these three at its moments.
    std::set<std::string> called;
    std::vector<animator*> anims;
    for (auto& o : s.objects())
      if (!o->parent()) collect(o.get(), anims);
    for (auto* a : anims)
      for (auto& c : a->clips)
        for (auto& e : c.events) called.insert(e.op);
    for (const char* op : {"skipon", "DisplayText1", "AnimEnd"})
      if (!called.count(op)) fault(w + ": no opening animation event calls " + op);
    if (auto* c = single<CarSelectionScript>(s)) {
      const std::string cw = where(s, &c->object());
      if (c->WolfPrices.size() != 5 || c->Wolf.size() != 5 || c->BtnHighLight.size() != 5)
        fault(cw + ": five skins need five prices, models and highlights");
      if (c->EnvLocked.size() != c->EnvHighLight.size() ||
          c->EnvPrices.size() != c->EnvLocked.size())
        fault(cw + ": each environment needs a lock, a highlight and a price");
      if (c->skillprice.size() != 5) fault(cw + ": skillprice needs five prices");
    }
    if (auto* l = single<LevelSelectionScript>(s))
      if (l->locks.size() != level_count)
        fault(where(s, &l->object()) + ": " + std::to_string(l->locks.size()) +
              " level locks for 20 levels");
  }

  // A lock overlay takes the touch for the button it covers: it is a child of the button (drawn
  // after it), takes touches, and covers the button's whole rectangle.
  void check_lock(scene& s, scene_object* overlay, const char* what) {
    if (!overlay) return;
    scene_object* b = overlay->parent();
    auto* btn = b ? b->get_component<button>() : nullptr;
    auto* img = overlay->get_component<bar_image>();
    auto* orc = overlay->get_component<rect_transform>();
    auto* brc = b ? b->get_component<rect_transform>() : nullptr;
    if (!btn || !img || !img->raycast_target || !orc || !brc) {
      fault(where(s, overlay) + ": the " + what + " lock is not an overlay over its button");
      return;
    }
    ui_rect o = orc->screen_rect(), r = brc->screen_rect();
    if (o.x > r.x || o.y > r.y || o.x + o.w < r.x + r.w || o.y + o.h < r.y + r.h)
      fault(where(s, overlay) + ": the " + what + " lock leaves part of its button open");
  }

  void check_locks(scene& s) {
    if (auto* l = single<LevelSelectionScript>(s))
      for (auto* o : l->locks) check_lock(s, o, "level");
    if (auto* c = single<CarSelectionScript>(s)) {
      for (auto* o : c->EnvLocked) check_lock(s, o, "environment");
      check_lock(s, c->Locked, "skin");
    }
    if (auto* g = single<GameplayHandlerScript>(s))
      for (auto* o : g->skillunlocked) check_lock(s, o, "skill");
  }

  void check_prefabs() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir_ / "prefabs", ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      std::string name = f.stem().string();
      nlohmann::json doc = {{"name", "prefab " + name},
                            {"objects", nlohmann::json::array({{{"prefab", name}}})}};
      auto s = load_doc(doc, f.string(), "prefab " + name, -1);
      if (!s) continue;
      scene_object* root = nullptr;
      for (auto& o : s->objects())
        if (!o->parent()) root = o.get();
      if (!root) continue;
      if (auto* a = root->get_component<EnemyScript>())
        check_animal(f.string() + ": " + root->path(), *a);
      if (name == "task_row") check_task_row(f.string(), *root);
    }
  }

  void check_task_row(const std::string& label, scene_object& row) {
    if (row.child_count() < 5 || !at(&row, {2}) || !row.child(2)->get_component<text_label>() ||
        !row.child(4)->get_component<button>())
      fault(label + ": a task row needs 5 children: 2 the progress label, 4 the collect button");
  }

  std::filesystem::path dir_;
  memory_store store_;
  frame_clock clock_{0};
  random_source random_{1};
  house_ads ads_;
  analytics_sink analytics_;
  link_launcher links_;
  memory_log log_;
  graphics_settings graphics_;
  engine eng_;
  std::map<const scene*, std::string> labels_;
  std::vector<std::string> faults_;
};

}  // namespace

std::vector<std::string> check_content(const std::filesystem::path& content) {
  return checker(content).run();
}

CLI::App* add_check_command(CLI::App& app) {
  auto dir = std::make_shared<std::string>();
  CLI::App* cmd = app.add_subcommand("check", "Check the content: scenes, levels and prefabs");
  cmd->add_option("--content", *dir, "Content folder");
  cmd->callback([dir] {
    std::filesystem::path d = dir->empty() ? default_content_dir() : std::filesystem::path(*dir);
    auto faults = check_content(d);
    for (auto& f : faults) std::cout << f << "\n";
    if (faults.empty()) std::cout << "content in " << d.string() << " is sound\n";
    throw CLI::RuntimeError(faults.empty() ? 0 : 1);
  });
  return cmd;
}

}  // namespace prowl
