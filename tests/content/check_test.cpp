// The content check on the shipped content and on a copy broken in known ways.
#include "app/check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "app/check_kinds.h"
#include "host/runtime.h"
#include "services/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json read(const fs::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in);
}

void write(const fs::path& p, const nlohmann::json& j) { std::ofstream(p) << j.dump(1); }

nlohmann::json* named(nlohmann::json& list, const std::string& name) {
  for (auto& o : list)
    if (o.value("name", std::string()) == name) return &o;
  return nullptr;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

// A scratch copy of the shipped content, removed afterwards.
struct content_copy {
  prowl::testing::scratch_dir scratch;
  fs::path dir;
  content_copy() {
    dir = scratch / "content";
    fs::copy(prowl::default_content_dir(), dir, fs::copy_options::recursive);
  }
};

bool has_line(const std::vector<std::string>& faults, const std::string& a, const std::string& b) {
  for (auto& f : faults)
    if (f.find(a) != std::string::npos && f.find(b) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(ContentCheck, ShippedContentIsSound) {
  auto faults = prowl::check_content(prowl::default_content_dir());
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(ContentCheck, NamesEachOfFiveFaults) {
  content_copy c;
  const fs::path gp = c.dir / "scenes" / "gameplay.json";
  nlohmann::json g = read(gp);
  nlohmann::json& levels = (*named(g["objects"], "Levels"))["children"];
  // 1. Level 3 loses R/2 and R/3, the cub's hollow and the den with its "Complete" trigger.
  levels[2]["children"].erase(3);
  levels[2]["children"].erase(2);
  // 4. Level 17's second target holder loses its fox: ten animals for a target of eleven.
  levels[16]["children"][1]["children"][1]["children"].erase(0);
  write(gp, g);

  const fs::path mp = c.dir / "scenes" / "main_menu.json";
  std::string menu = read(mp).dump();
  // 2. The play button calls an operation the menu does not have.
  auto at = menu.find("\"op\":\"PlayBtnClicked\"");
  ASSERT_NE(at, std::string::npos);
  menu.replace(at, std::string("\"op\":\"PlayBtnClicked\"").size(), "\"op\":\"PlayNow\"");
  // 5. The menu's loading overlay reference names no object.
  at = menu.find("\"Loading\":\"/Canvas/Loading\"");
  ASSERT_NE(at, std::string::npos);
  menu.replace(at, std::string("\"Loading\":\"/Canvas/Loading\"").size(),
               "\"Loading\":\"/Canvas/Nowhere\"");
  std::ofstream(mp) << menu;

  // 3. The deer prefab loses its head, so its health bar is no longer child 3 / 0 / 0.
  const fs::path dp = c.dir / "prefabs" / "deer.json";
  nlohmann::json deer = read(dp);
  deer["root"]["children"].erase(1);
  write(dp, deer);

  auto faults = prowl::check_content(c.dir);
  const std::string all = joined(faults);
  EXPECT_TRUE(has_line(faults, "Level3", "no R/2")) << all;
  EXPECT_TRUE(has_line(faults, "PlayBtn", "no operation 'PlayNow'")) << all;
  EXPECT_TRUE(has_line(faults, "deer.json", "no health bar at child 3")) << all;
  EXPECT_TRUE(has_line(faults, "Level17", "hunting level with 10 animals for a kill target of 11"))
      << all;
  EXPECT_TRUE(has_line(faults, "/MenuManager", "'/Canvas/Nowhere', where there is no object"))
      << all;
}

TEST(ContentCheck, AnEmptyTargetGroupCompletesByItself) {
  content_copy c;
  const fs::path gp = c.dir / "scenes" / "gameplay.json";
  nlohmann::json g = read(gp);
  (*named(g["objects"], "Levels"))["children"][0]["children"][1]["children"] =
      nlohmann::json::array();
  write(gp, g);
  auto faults = prowl::check_content(c.dir);
  EXPECT_TRUE(has_line(faults, "Level1", "completes by itself")) << joined(faults);
}

TEST(ContentCheck, NamesAnArgumentNoButtonPasses) {
  content_copy c;
  const fs::path mp = c.dir / "scenes" / "main_menu.json";
  nlohmann::json m = read(mp);
  // The medium-quality button passes 1 like the low one: quality 2 can no longer be chosen.
  std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& j) {
    if (j.is_object()) {
      if (j.value("op", std::string()) == "SelectQuality" && j.value("arg", 0) == 2) j["arg"] = 1;
      for (auto& [k, v] : j.items()) walk(v);
    } else if (j.is_array()) {
      for (auto& v : j) walk(v);
    }
  };
  walk(m);
  write(mp, m);
  auto faults = prowl::check_content(c.dir);
  ASSERT_EQ(faults.size(), 1U) << joined(faults);
  EXPECT_NE(faults[0].find("no button calls MainMenuScript.SelectQuality with 2"),
            std::string::npos);
}

// Each type checks itself: a field outside its limits names the field, and the menu's and the
// level table's own checks report on the objects they know.
TEST(ContentCheck, TypesCheckTheirOwnFieldsAndShape) {
  content_copy c;
  const fs::path mp = c.dir / "scenes" / "main_menu.json";
  std::string menu = read(mp).dump();
  auto at = menu.find("\"TimeInMintues\":");
  ASSERT_NE(at, std::string::npos);
  menu.replace(at, menu.find_first_of(",}", at) - at, "\"TimeInMintues\":0");
  std::ofstream(mp) << menu;

  const fs::path gp = c.dir / "scenes" / "gameplay.json";
  nlohmann::json g = read(gp);
  // Level 14's pick button switches R/1 on and enables its marker; drop the marker.
  nlohmann::json& r14 = (*named(g["objects"], "Levels"))["children"][13]["children"][1];
  auto& comps = r14["components"];
  for (std::size_t i = 0; i < comps.size(); ++i)
    if (comps[i].value("type", std::string()) == "MinimapMarker") comps.erase(i--);
  write(gp, g);

  auto faults = prowl::check_content(c.dir);
  const std::string all = joined(faults);
  EXPECT_TRUE(has_line(faults, "field 'TimeInMintues'", "is 0, but must be at least 1")) << all;
  EXPECT_TRUE(has_line(faults, "Level14", "R/1 has no minimap marker to enable")) << all;
}

// Every skill is sold on both skill panels: a free skill, or one whose price no button shows,
// is named.
TEST(ContentCheck, NamesASkillThatIsNotSold) {
  content_copy c;
  const fs::path mp = c.dir / "scenes" / "main_menu.json";
  nlohmann::json m = read(mp);
  std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& j) {
    if (j.is_object()) {
      if (j.value("type", std::string()) == "SkillSelection") j["skillprice"][0] = 0;
      if (j.value("op", std::string()) == "skillunlock" &&
          j.value("component", std::string()) == "CarSelectionScript" && j.value("arg", -1) == 0)
        j["arg"] = 1;
      for (auto& [k, v] : j.items()) walk(v);
    } else if (j.is_array()) {
      for (auto& v : j) walk(v);
    }
  };
  walk(m);
  write(mp, m);
  auto faults = prowl::check_content(c.dir);
  const std::string all = joined(faults);
  EXPECT_TRUE(has_line(faults, "SkillPanel", "skillprice gives skill 1 no price")) << all;
  EXPECT_TRUE(has_line(faults, "no button calls CarSelectionScript.skillunlock with 0", "")) << all;
}

// A kind of the catalogue needs its prefab, model, icon and sounds in the content: on a copy with
// the fox's model and death cry gone, and for a new kind the content has nothing for, the check
// names the kind and each thing it lacks.
TEST(ContentCheck, NamesAKindWithoutItsPrefabModelIconOrSounds) {
  content_copy c;
  fs::remove(c.dir / "models" / "fox.glb");
  fs::remove(c.dir / "sounds" / "fox_die.ogg");
  auto faults = prowl::check_content(c.dir);
  EXPECT_TRUE(has_line(faults, "kind Fox has no model (models/fox.glb), ",
                       "no death sound (sounds/fox_die.ogg)"))
      << joined(faults);

  using prowl::catalogue::kind_facts;
  kind_facts okapi = prowl::catalogue::kinds[0];
  okapi.kind = "Okapi";
  okapi.prefab = "okapi";
  okapi.model = "okapi";
  okapi.icon = "head_okapi";
  okapi.attack_sound = "okapi_attack";
  okapi.die_sound = "";
  const std::vector<kind_facts> kinds = {prowl::catalogue::kinds[1], okapi};
  std::vector<std::string> lines;
  prowl::check_kinds(prowl::default_content_dir(), kinds, lines);
  ASSERT_EQ(lines.size(), 1U) << joined(lines);  // the shipped fox has everything
  EXPECT_EQ(lines[0],
            "catalogue.json: kind Okapi has no prefab (prefabs/okapi.json), no model "
            "(models/okapi.glb), no icon (head_okapi is not in the icon atlas), no death sound, "
            "no attack sound (sounds/okapi_attack.ogg)");
}

// Values that load but break play (a contact that never comes, a stick that never deflects, text
// no screen holds) are refused where they are read, so the check names each by its field.
TEST(ContentCheck, ValuesThatBreakPlayAreNamedByTheirField) {
  content_copy c;
  auto one = [](const char* name, nlohmann::json component) {
    return nlohmann::json{{"name", name}, {"components", {component}}};
  };
  write(c.dir / "prefabs" / "broken.json",
        {{"root",
          {{"name", "Broken"},
           {"children",
            {one("Tiny", {{"type", "Text"}, {"text", "a"}, {"font_size", 0}}),
             one("Huge", {{"type", "Text"}, {"text", "a"}, {"font_size", 1e9}}),
             one("Long", {{"type", "Text"}, {"text", std::string(5000, 'a')}}),
             one("Shy", {{"type", "AudioSource"}, {"clip", "click"}, {"length", 0}}),
             one("Inside", {{"type", "Collider"}, {"size", {1, -2, 1}}}),
             one("Slow", {{"type", "NavAgent"}, {"speed", -1}}),
             one("Stick", {{"type", "SimpleJoystick"}, {"MovementRange", 1e38}}),
             one("Still",
                 {{"type", "Animator"}, {"clips", {{{"name", "Idle"}, {"length", 0}}}}})}}}}});
  auto faults = prowl::check_content(c.dir);
  const std::string all = joined(faults);
  for (const auto& [where, what] : std::vector<std::pair<std::string, std::string>>{
           {"/Broken/Tiny: Text field 'font_size'", "is 0, but must be from 1 to 1000"},
           {"/Broken/Huge: Text field 'font_size'", "must be from 1 to 1000"},
           {"/Broken/Long: Text field 'text'", "is 5000 bytes long, at most 4096"},
           {"/Broken/Shy: AudioSource field 'length'", "is 0, but must be from 0.001"},
           {"/Broken/Inside: Collider field 'size'", "a size of 0 or more on each axis"},
           {"/Broken/Slow: NavAgent field 'speed'", "is -1, but must be from 0 to 1000"},
           {"/Broken/Stick: SimpleJoystick field 'MovementRange'", "must be from 1 to 10000"},
           {"/Broken/Still: Animator field 'clips'", "\"length\" is 0, but must be more than 0"}})
    EXPECT_TRUE(has_line(faults, "broken.json: " + where, what)) << where << "\n" << all;
}

// No menu button shows an ad that pays nothing: a video button says what it pays ("+500").
TEST(ShippedMenu, EveryAdButtonSaysWhatItPays) {
  nlohmann::json m = read(prowl::default_content_dir() / "scenes" / "main_menu.json");
  std::vector<std::string> unpaid, video_captions;
  std::function<void(const nlohmann::json&, const std::string&)> walk =
      [&](const nlohmann::json& o, const std::string& path) {
        const std::string here = path + "/" + o.value("name", std::string());
        std::string caption;
        bool video = false;
        for (const auto& c : o.value("components", nlohmann::json::array())) {
          if (c.value("type", std::string()) == "Text") caption = c.value("text", std::string());
          for (const auto& b : c.value("on_click", nlohmann::json::array())) {
            if (b.value("op", std::string()) == "AdCall") unpaid.push_back(here);
            video |= b.value("op", std::string()) == "VideoButtonClicked";
          }
        }
        if (video) video_captions.push_back(here + " " + caption);
        for (const auto& ch : o.value("children", nlohmann::json::array())) walk(ch, here);
      };
  for (const auto& o : m["objects"]) walk(o, "");
  EXPECT_TRUE(unpaid.empty()) << unpaid.front();
  ASSERT_FALSE(video_captions.empty());
  for (const std::string& v : video_captions)
    EXPECT_NE(v.find(" +"), std::string::npos) << v << ": says nothing of what it pays";
}

// The interface's icons are the atlas's names and its images' pictures the painter's: one it does
// not have is a load fault naming the file, the object and the name; an atlas that cannot be read
// refuses every icon, saying so.
TEST(ContentCheck, AnIconTheAtlasOrAPictureThePainterDoesNotHaveIsNamed) {
  content_copy c;
  const fs::path mp = c.dir / "scenes" / "main_menu.json";
  std::string menu = read(mp).dump();
  const std::string play = "\"icon\":\"play\"";
  auto at = menu.find(play);
  ASSERT_NE(at, std::string::npos);
  menu.replace(at, play.size(), "\"icon\":\"plai\"");
  std::ofstream(mp) << menu;
  const fs::path tp = c.dir / "prefabs" / "task_row.json";
  nlohmann::json row = read(tp);
  (*named(row["root"]["children"], "Progress"))["components"][1]["icon"] = "hourglas";
  (*named(row["root"]["children"], "Done"))["components"][1]["sprite"] = "tik";
  write(tp, row);

  auto faults = prowl::check_content(c.dir);
  const std::string all = joined(faults);
  EXPECT_TRUE(has_line(faults, "main_menu.json: /Canvas/MainMenuItems/PlayBtn: Button field 'icon'",
                       "names the icon 'plai', which the icon atlas does not have"))
      << all;
  EXPECT_TRUE(has_line(faults, "task_row.json: ", "'hourglas'")) << all;
  EXPECT_TRUE(has_line(faults, "task_row.json: /Task/Done: Image field 'sprite'", "\"tik\""))
      << all;

  std::ofstream(c.dir / "icons" / "icons.json") << "{\"icons\": ";
  faults = prowl::check_content(c.dir);
  EXPECT_TRUE(
      has_line(faults, "Button field 'icon'", "icon atlas (icons/icons.json) cannot be read"))
      << joined(faults);
}

// The menu's buttons and value labels carry how they are drawn: the painter reads no names.
TEST(ShippedMenu, ButtonsAndValuesSayHowTheyAreDrawn) {
  nlohmann::json m = read(prowl::default_content_dir() / "scenes" / "main_menu.json");
  std::map<std::string, nlohmann::json> looks;  // path -> the Button's or Text's fields
  std::function<void(const nlohmann::json&, const std::string&)> walk =
      [&](const nlohmann::json& o, const std::string& path) {
        const std::string here = path + "/" + o.value("name", std::string());
        for (const auto& comp : o.value("components", nlohmann::json::array()))
          if (comp.value("type", std::string()) == "Button" && !looks.count(here + " Button"))
            looks[here + " Button"] = comp;
          else if (comp.value("type", std::string()) == "Text")
            looks[here + " Text"] = comp;
        for (const auto& ch : o.value("children", nlohmann::json::array())) walk(ch, here);
      };
  for (const auto& o : m["objects"]) walk(o, "");
  struct row {
    const char* at;
    const char* field;
    nlohmann::json want;  // null: the field is left at its default
  } rows[] = {
      {"/Canvas/MainMenuItems/PlayBtn Button", "role", "primary"},
      {"/Canvas/MainMenuItems/PlayBtn Button", "icon", "play"},
      {"/Canvas/MainMenuItems/UpgradesBtn Button", "role", nullptr},  // a way, not an action
      {"/Canvas/MainMenuItems/UpgradePanel/HealthUpgrade Button", "role", "primary"},
      {"/Canvas/MainMenuItems/StatsPanel/Close Button", "role", "danger"},
      {"/Canvas/MainMenuItems/StatsPanel/Close Button", "icon_only", true},
      {"/Canvas/MainMenuItems/StatsPanel/Close Button", "floats", true},
      {"/Canvas/SkillPanel/Skill2 Button", "shape", "round"},
      {"/Canvas/SkillPanel/Skill2 Button", "icon", "skill2"},
      {"/Canvas/MainMenuItems/Cash Text", "icon", "cash"},
      {"/Canvas/MainMenuItems/StatsPanel/Hunted Text", "caption", "Hunted"},
      {"/Canvas/SkillPanel/Skill3GemPrice Text", "icon", "gem"},
      {"/Canvas/GiftDialog/Reward/Amount Text", "pop_icon", "chest_open"},
      {"/Canvas/LevelPanel/Title Text", "icon", nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.at);
    auto it = looks.find(r.at);
    ASSERT_NE(it, looks.end());
    if (r.want.is_null())
      EXPECT_FALSE(it->second.contains(r.field)) << it->second.dump();
    else
      EXPECT_EQ(it->second.value(r.field, nlohmann::json()), r.want) << it->second.dump();
  }
}
