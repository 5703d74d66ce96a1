// The layout checks on copies of the shipped content, each broken as a player would meet it.
#include "app/check_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/check.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "host/runtime.h"

namespace fs = std::filesystem;

namespace {

struct content_copy {
  fs::path dir;
  content_copy() {
    dir = fs::temp_directory_path() /
          ("prowl-layout-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::copy(prowl::default_content_dir(), dir, fs::copy_options::recursive);
  }
  ~content_copy() { fs::remove_all(dir); }
  nlohmann::json read(const std::string& scene) {
    std::ifstream in(dir / "scenes" / scene);
    return nlohmann::json::parse(in);
  }
  void write(const std::string& scene, const nlohmann::json& j) {
    std::ofstream(dir / "scenes" / scene) << j.dump(1);
  }
};

// The object at a path of names ("/Canvas/AnimalPanel/SelectBtn").
nlohmann::json& at(nlohmann::json& doc, const std::string& path) {
  nlohmann::json* list = &doc["objects"];
  nlohmann::json* found = nullptr;
  std::istringstream parts(path.substr(1));
  std::string name;
  while (std::getline(parts, name, '/')) {
    found = nullptr;
    for (auto& o : *list)
      if (o.value("name", std::string()) == name) found = &o;
    if (!found) throw std::runtime_error("no " + name + " in " + path);
    if (auto kids = found->find("children"); kids != found->end()) list = &*kids;
  }
  return *found;
}

nlohmann::json& component(nlohmann::json& o, const std::string& type) {
  for (auto& c : o["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error("no " + type);
}

std::string faults_of(const fs::path& dir) {
  std::string s;
  for (auto& f : prowl::check_content(dir)) s += f + "\n";
  return s;
}

}  // namespace

TEST(LayoutCheck, FindsCoveredControlsTheBannerStripAndTextThatDoesNotFit) {
  content_copy c;
  nlohmann::json menu = c.read("main_menu.json");
  // Select moved onto environment 1's button: pressing Select would press the environment.
  component(at(menu, "/Canvas/AnimalPanel/SelectBtn"), "RectTransform")["anchored_position"] =
      component(at(menu, "/Canvas/AnimalPanel/Env1"), "RectTransform")["anchored_position"];
  // The cash counter back in the top row, where the banner lies (it keeps to the top right).
  component(at(menu, "/Canvas/MainMenuItems/Cash"), "RectTransform")["anchored_position"] = {-460,
                                                                                             -70};
  // A title far too long for its rect.
  component(at(menu, "/Canvas/LevelPanel/Title"), "Text")["text"] =
      "Choose the level you would like to play next, from the twenty in the story";
  c.write("main_menu.json", menu);

  nlohmann::json play = c.read("gameplay.json");
  // The completion splash takes touches and is drawn above the pause dialog again.
  nlohmann::json& ui = at(play, "/Canvas/GameplayUI");
  nlohmann::json splash;
  for (std::size_t i = 0; i < ui["children"].size(); ++i)
    if (ui["children"][i]["name"] == "CompleteSplash") {
      splash = ui["children"][i];
      ui["children"].erase(i);
      break;
    }
  component(splash, "Image")["raycast_target"] = true;
  ui["children"].push_back(splash);
  // The last skill button half off the right edge (it keeps to the bottom right).
  component(at(play, "/Canvas/GameplayUI/GameplayButtons/Skill5"),
            "RectTransform")["anchored_position"] = {-20, 100};
  c.write("gameplay.json", play);

  const std::string f = faults_of(c.dir);
  for (const char* line :
       {"/Canvas/AnimalPanel/SelectBtn: covered by /Canvas/AnimalPanel/Env1,",
        "/Canvas/MainMenuItems/Cash: drawn under the banner strip",
        "/Canvas/LevelPanel/Title: the text \"Choose the level",
        "/Canvas/GameplayUI/PauseDialog/Resume: covered by /Canvas/GameplayUI/CompleteSplash,",
        "/Canvas/GameplayUI/GameplayButtons/Skill5: reaches past the edge of the screen"})
    EXPECT_NE(f.find(line), std::string::npos) << line << "\nin:\n" << f;
}

// A label drawn with a value's icon shows the player's own value only when the screen's set-up
// writes it; otherwise the content's placeholder shows. Each break brings back a fault of its kind.
TEST(ValueLabelCheck, NamesEveryValueLabelThatNothingWrites) {
  content_copy c;
  nlohmann::json menu = c.read("main_menu.json");
  // The skill shop's diamonds left out of the labels kept on the balance (written on a buy only).
  auto& diamonds = component(at(menu, "/MenuManager"), "BalanceLabels")["Diamonds"];
  for (std::size_t i = 0; i < diamonds.size(); ++i)
    if (diamonds[i] == "/Canvas/SkillPanel/Diamonds") diamonds.erase(i);
  // The skills' prices shown from the content, not from the prices a press charges.
  component(at(menu, "/Canvas/SkillPanel"), "SkillSelection").erase("skillpricelabels");
  c.write("main_menu.json", menu);
  nlohmann::json play = c.read("gameplay.json");
  // The level's coin reward never written when the level is won.
  component(at(play, "/GameManager"), "GameplayHandlerScript").erase("CoinsRewardText");
  c.write("gameplay.json", play);

  const std::string f = faults_of(c.dir);
  for (const char* line :
       {"/Canvas/SkillPanel/Diamonds: shows the content's \"0\" after pressing "
        "/Canvas/MainMenuItems/SkillsBtn: nothing writes",
        "/Canvas/SkillPanel/Skill2GemPrice: shows the content's \"20\" after pressing",
        "/Canvas/SkillPanel/Skill5GemPrice: shows the content's \"80\"",
        "/Canvas/GameplayUI/CompleteDialog/CoinsReward: shows the content's \"0\" when the level "
        "is won"})
    EXPECT_NE(f.find(line), std::string::npos) << line << "\nin:\n" << f;
  // What the breaks left alone stays quiet: the other screens still write their labels.
  EXPECT_EQ(f.find("/Canvas/MainMenuItems/Diamonds:"), std::string::npos) << f;
  EXPECT_EQ(f.find("/Canvas/GameplayUI/HUD/CashText:"), std::string::npos) << f;
}

// Labels are measured in the face the painter sets them in: a row of wide capitals that an
// average advance would pass is too wide, and a sentence wraps at its rect.
TEST(LayoutCheck, TextIsMeasuredInTheShippedFont) {
  const fs::path content = prowl::default_content_dir();
  const prowl::vec2 wide = prowl::shipped_text_size(content, "WWWWWWWWWW", 40, 0);
  EXPECT_GT(wide.x, prowl::estimated_text_size("WWWWWWWWWW", 40, 1e6F).x * 1.4F);
  const prowl::vec2 narrow = prowl::shipped_text_size(content, "iiiiiiiiii", 40, 0);
  EXPECT_LT(narrow.x, wide.x / 2);
  const prowl::vec2 wrapped =
      prowl::shipped_text_size(content, "Choose the level you would like to play", 40, 300);
  EXPECT_LE(wrapped.x, 300);
  EXPECT_GT(wrapped.y, 2 * 40);
}

TEST(LayoutCheck, LocksAndDialogsCoverOnPurpose) {
  // The shipped content has lock overlays over buttons and dialogs over screens, all of them
  // meant; none of them is a fault, and the lock of a level still takes its button's touch.
  const std::string f = faults_of(prowl::default_content_dir());
  EXPECT_EQ(f.find("covered by"), std::string::npos) << f;
  EXPECT_EQ(f.find("banner"), std::string::npos) << f;
}

TEST(LayoutCheck, NamesTheScreenShapesAFaultShowsOn) {
  // Faults that only some screens show: each is named with the shapes it shows on.
  content_copy c;
  nlohmann::json menu = c.read("main_menu.json");
  // The video button kept to the bottom edge of the safe area: a phone's home bar lifts it onto
  // the arrow above it.
  nlohmann::json& video = component(at(menu, "/Canvas/AnimalPanel/VideoBtn"), "RectTransform");
  video["anchor"] = {0.5, 0};
  video["safe_area"] = true;
  video["anchored_position"] = {-560, 410};
  // The settings button kept to the right edge itself, not the safe area: a notch covers it.
  component(at(menu, "/Canvas/MainMenuItems/SettingsBtn"), "RectTransform")["safe_area"] = false;
  c.write("main_menu.json", menu);
  // The black cover of scene changes a fixed 1920x1080: wider and taller screens see the game
  // round it, and the game's buttons under it still take touches there.
  nlohmann::json play = c.read("gameplay.json");
  nlohmann::json& black = component(at(play, "/Canvas/GameplayUI/BlackImg"), "RectTransform");
  black.erase("anchor_max");
  black["anchor"] = {0.5, 0.5};
  black["size"] = {1920, 1080};
  c.write("gameplay.json", play);

  const std::string f = faults_of(c.dir);
  struct shape_case {
    const char* fault;
    const char* screens;
  };
  for (auto [fault, screens] : {
           shape_case{"/Canvas/AnimalPanel/Left: covered by /Canvas/AnimalPanel/VideoBtn, which "
                      "takes its touches",
                      "(at 2340x1080)"},
           shape_case{"/Canvas/MainMenuItems/SettingsBtn: lies in the margin a phone's notch",
                      "(at 2340x1080)"},
           shape_case{"/Canvas/GameplayUI/BlackImg: a full-screen layer that leaves the screen's "
                      "edges uncovered",
                      "(at 2340x1080, 1920x1440)"},
       }) {
    const auto at_line = f.find(fault);
    ASSERT_NE(at_line, std::string::npos) << fault << "\nin:\n" << f;
    const std::string line = f.substr(at_line, f.find('\n', at_line) - at_line);
    EXPECT_TRUE(line.ends_with(screens)) << line;
  }
}

TEST(HurtFeedback, TranslucentEdgesThatLeaveTheMiddleInView) {
  content_copy c;
  nlohmann::json play = c.read("gameplay.json");
  nlohmann::json& effect = at(play, "/Canvas/GameplayUI/DamageEffect");
  for (auto& comp : effect["components"]) EXPECT_NE(comp["type"], "Image") << "a full-screen fill";
  ASSERT_FALSE(effect["children"].empty());
  for (auto& edge : effect["children"]) {
    nlohmann::json& img = component(edge, "Image");
    EXPECT_LE(img.value("alpha", 1.0), 0.25) << edge["name"];
    EXPECT_FALSE(img.value("raycast_target", true)) << edge["name"];
  }
  // On every screen shape each band lies along an edge and keeps off the middle half of the view.
  prowl::runtime_options o;
  o.profile = ":memory:";
  prowl::runtime rt(o);
  rt.eng().open_scene(1);
  const prowl::scene_object* shown =
      rt.eng().active_scene().find("/Canvas/GameplayUI/DamageEffect");
  ASSERT_NE(shown, nullptr);
  for (auto [w, h] : {std::pair{1920, 1080}, {2340, 1080}, {1920, 1440}}) {
    const prowl::canvas_frame f = prowl::canvas_frame::for_screen(w, h);
    rt.eng().set_canvas(f);
    for (const prowl::scene_object* edge : shown->children()) {
      const prowl::ui_rect r = edge->get_component<prowl::rect_transform>()->screen_rect();
      SCOPED_TRACE(edge->name() + " at " + std::to_string(w) + "x" + std::to_string(h));
      const bool along_side = r.x <= 0 || r.x + r.w >= f.size.x;
      const bool along_top_or_bottom = r.y <= 0 || r.y + r.h >= f.size.y - 90;
      EXPECT_TRUE(along_side || along_top_or_bottom);
      EXPECT_TRUE(r.x + r.w <= f.size.x / 4 || r.x >= f.size.x * 3 / 4 ||
                  r.y + r.h <= f.size.y / 4 || r.y >= f.size.y * 3 / 4);
      EXPECT_TRUE(r.w >= f.size.x - 1 || r.h >= f.size.y - 260)
          << "the band runs the edge's length";
    }
  }
}

// Words the player reads stay clear: each break puts back an overlap a player met, and the check
// names it.
TEST(LayoutCheck, FindsWordsUnderControlsLocksAndNotes) {
  content_copy c;
  nlohmann::json menu = c.read("main_menu.json");
  // A lock overlay back over Select.
  auto& select = at(menu, "/Canvas/AnimalPanel/SelectBtn");
  select["children"] = nlohmann::json::array(
      {{{"name", "Lock"},
        {"components",
         {{{"type", "RectTransform"}, {"size", {260, 90}}},
          {{"type", "Image"}, {"sprite", "lock"}, {"raycast_target", true}}}}}});
  // The video button back against the "<" arrow, across its sign.
  component(at(menu, "/Canvas/AnimalPanel/VideoBtn"), "RectTransform")["anchored_position"] = {-560,
                                                                                               -60};
  // The skill shop's note back where its box covered the title.
  component(at(menu, "/Canvas/SkillPanel/NotEnough"), "RectTransform")["anchored_position"] = {0,
                                                                                               300};
  c.write("main_menu.json", menu);

  const std::string f = faults_of(c.dir);
  for (const char* line :
       {"/Canvas/AnimalPanel/SelectBtn: its caption \"Select\" lies under the lock "
        "/Canvas/AnimalPanel/SelectBtn/Lock",
        "/Canvas/AnimalPanel/Left: its words lie under the control /Canvas/AnimalPanel/VideoBtn",
        "/Canvas/SkillPanel/Title: its words lie under /Canvas/SkillPanel/NotEnough, drawn over"})
    EXPECT_NE(f.find(line), std::string::npos) << line << "\nin:\n" << f;
}
