#pragma once
// Small menu fixtures for the selection screens and the daily quest panel.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "profile/keys.h"
#include "profile/profile.h"
#include "support/test_world.h"
#include "world/simple_joystick.h"

namespace prowl::testing {

inline std::string path(const std::string& parent, const std::string& name, int i) {
  return parent + "/" + name + std::to_string(i);
}

// Adds `count` plain children named NAME1..NAMEcount under `parent` and returns their paths.
inline nlohmann::json add_set(scene_builder::node& parent, const std::string& parent_path,
                              const std::string& name, int count) {
  nlohmann::json paths = nlohmann::json::array();
  for (int i = 1; i <= count; ++i) {
    parent.child(name + std::to_string(i));
    paths.push_back(path(parent_path, name, i));
  }
  return paths;
}

// A scene 1 to load into, so scene loads can be seen.
inline void add_gameplay_stub(test_world& w) {
  scene_builder g("Gameplay");
  g.object("Level");
  w.add_scene(g);
}

// Counts the active copies of the not-enough message under the canvas.
inline int not_enough_copies(test_world& w, const std::string& canvas) {
  int n = 0;
  for (auto* c : w.obj(canvas).children())
    if (c->name() == "NotEnough" && c->active_self()) ++n;
  return n;
}

// The skill panel objects both screens carry, under /UI: buy button, price label, five lock
// markers, the not-enough template (inactive) and the canvas it is copied to.
inline nlohmann::json add_skill_panel(scene_builder::node& ui, nlohmann::json fields) {
  ui.child("BuySkill");
  ui.child("SkillPrice").add("Text");
  ui.child("NotEnough").active(false).add("RectTransform", {{"anchored_position", {10, 20}}});
  fields["buyskillbtn"] = "/UI/BuySkill";
  fields["skillpricettext"] = "/UI/SkillPrice";
  fields["skilllocked"] = add_set(ui, "/UI", "SkillLock", 5);
  fields["NotEnoughText"] = "/UI/NotEnough";
  fields["Can"] = "/UI";
  if (!fields.contains("skillprice")) fields["skillprice"] = {5, 10, 20, 30, 40};
  return fields;
}

// The animal selection screen: skins priced 0, 100, 200, 300, 400 cash, three environments (the
// 2nd at 50, the 3rd at 70 diamonds), skills at 5, 10, 20, 30, 40 diamonds.
struct car_world {
  test_world w;
  component* script = nullptr;

  explicit car_world(const std::function<void(profile&)>& before = {}) {
    profile p(w.store);
    if (before) before(p);
    scene_builder b("MainMenu");
    auto& ui = b.object("UI");
    nlohmann::json f = nlohmann::json::object();
    for (const char* l : {"cashText", "CashTextShop", "DiamondText", "DiamondTextShop"}) {
      ui.child(l).add("Text");
      f[l] = std::string("/UI/") + l;
    }
    ui.child("VehiclePriceText").add("Text");
    f["VehiclePriceText"] = "/UI/VehiclePriceText";
    for (const char* o : {"BuyButton", "Locked", "CoinImage", "BuyDialog", "NotEnoughCashDialog",
                          "VideoButton", "VideoBtnShop", "Loading"}) {
      ui.child(o).active(false);
      f[o] = std::string("/UI/") + o;
    }
    f["Wolf"] = add_set(ui, "/UI", "Wolf", 5);
    f["BtnHighLight"] = add_set(ui, "/UI", "High", 5);
    f["Equipped"] = add_set(ui, "/UI", "Worn", 5);
    ui.child("SelectButton");
    f["SelectButton"] = "/UI/SelectButton";
    f["WolfPrices"] = {0, 100, 200, 300, 400};
    f["EnvLocked"] = add_set(ui, "/UI", "EnvLock", 3);
    f["EnvHighLight"] = nlohmann::json::array();
    for (int k = 1; k <= 3; ++k) {
      auto& btn = ui.child("EnvBtn" + std::to_string(k)).add("Animator");
      btn.child("High");
      f["EnvHighLight"].push_back(path("/UI", "EnvBtn", k) + "/High");
    }
    f["EnvPrices"] = {0, 50, 70};
    f = add_skill_panel(ui, f);
    b.object("Screen").add("CarSelectionScript", f);
    w.load(b);
    add_gameplay_stub(w);
    w.frames(1);
    script = w.obj("/Screen").components().front().get();
  }

  bool call(std::string_view op, const op_arg& arg = {}) { return w.eng.call(*script, op, arg); }
  std::string text(const std::string& label) { return w.text("/UI/" + label); }
  bool active(const std::string& o) { return w.active("/UI/" + o); }
  int get(const int_key& k) { return profile(w.store).get(k); }
  void set(const int_key& k, int v) { profile(w.store).set(k, v); }
};

// The daily quest panel: four day panels of five rows under /UI/Days, each row with a caption,
// the in-progress marker, the progress label, the done marker and a collect button bound to
// GetReward with the task's number. Build index `scene_index` (0 menu, 1 gameplay).
struct quest_world {
  test_world w;

  // `extra` adds objects (a menu or level controller, a joystick) before the scene loads.
  explicit quest_world(const std::function<void(profile&)>& before = {},
                       const std::function<void(scene_builder&)>& extra = {}, int scene_index = 0,
                       nlohmann::json fields = nlohmann::json::object()) {
    // The drag flag is shared by every engine in the process: start each panel undragged.
    SimpleJoystick::IsDis = false;
    profile p(w.store);
    if (before) before(p);
    if (scene_index == 1) {
      scene_builder menu("MainMenu");
      menu.object("Nothing");
      w.add_scene(menu);
    }
    scene_builder b(scene_index == 0 ? "MainMenu" : "Gameplay");
    auto& ui = b.object("UI");
    ui.child("Timer").add("Text");
    auto& days = ui.child("Days");
    fields["TotalDays"] = nlohmann::json::array();
    for (int d = 1; d <= 4; ++d) {
      auto& day = days.child("Day" + std::to_string(d));
      fields["TotalDays"].push_back(path("/UI/Days", "Day", d));
      for (int n = 1; n <= 5; ++n) {
        const std::string row = path("/UI/Days", "Day", d) + "/Row" + std::to_string(n);
        auto& r = day.child("Row" + std::to_string(n));
        r.child("Caption");
        r.child("InProgress");
        r.child("Label").add("Text");
        r.child("Done").active(false);
        r.child("Collect").active(false).add("Button", {{"on_click",
                                                         {{{"target", "/Quest"},
                                                           {"component", "DailyQuestScript"},
                                                           {"op", "GetReward"},
                                                           {"arg", n}}}}});
        r.child("Reward").add("Text");
      }
    }
    fields["chestTimer"] = "/UI/Timer";
    if (extra) extra(b);
    b.object("Quest").add("DailyQuestScript", fields);
    if (scene_index == 0) {
      w.load(b);
      add_gameplay_stub(w);
    } else {
      w.add_scene(b);
      w.open(1);
    }
  }

  component& quest() { return *w.obj("/Quest").components().front(); }
  bool call(std::string_view op, const op_arg& arg = {}) { return w.eng.call(quest(), op, arg); }
  std::string row_path(int day, int n) {
    return path("/UI/Days", "Day", day) + "/Row" + std::to_string(n);
  }
  // "progress", "collectable", "done", or the three flags when they fit none of these.
  std::string row_state(int day, int n) {
    const std::string r = row_path(day, n);
    const bool prog = w.obj(r + "/InProgress").active_self();
    const bool done = w.obj(r + "/Done").active_self();
    const bool collect = w.obj(r + "/Collect").active_self();
    if (prog && !done && !collect) return "progress";
    if (!prog && !done && collect) return "collectable";
    if (!prog && done && !collect) return "done";
    return std::string("in-progress ") + (prog ? "on" : "off") + ", done " + (done ? "on" : "off") +
           ", collect " + (collect ? "on" : "off");
  }
  std::string label(int day, int n) { return w.text(row_path(day, n) + "/Label"); }
  int shown_day() {
    int shown = 0;
    for (int d = 1; d <= 4; ++d)
      if (w.obj(path("/UI/Days", "Day", d)).active_self()) shown = shown ? -1 : d;
    return shown;
  }
  profile store() { return profile(w.store); }
};

}  // namespace prowl::testing
