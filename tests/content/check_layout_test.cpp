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
#include "app/runtime.h"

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
  // The cash counter back in the top row, where the banner lies.
  component(at(menu, "/Canvas/MainMenuItems/Cash"), "RectTransform")["anchored_position"] = {500,
                                                                                             470};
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
  // The last skill button half off the right edge.
  component(at(play, "/Canvas/GameplayUI/GameplayButtons/Skill5"),
            "RectTransform")["anchored_position"] = {940, -440};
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

TEST(HurtFeedback, TranslucentEdgesThatLeaveTheMiddleInView) {
  content_copy c;
  nlohmann::json play = c.read("gameplay.json");
  nlohmann::json& effect = at(play, "/Canvas/GameplayUI/DamageEffect");
  for (auto& comp : effect["components"]) EXPECT_NE(comp["type"], "Image") << "a full-screen fill";
  ASSERT_FALSE(effect["children"].empty());
  for (auto& edge : effect["children"]) {
    SCOPED_TRACE(edge["name"].get<std::string>());
    nlohmann::json& img = component(edge, "Image");
    EXPECT_LE(img.value("alpha", 1.0), 0.25);
    EXPECT_FALSE(img.value("raycast_target", true));
    // Centred on the canvas middle, a band keeps off the middle half of the view.
    nlohmann::json& r = component(edge, "RectTransform");
    const double x = r["anchored_position"][0], y = r["anchored_position"][1];
    const double w = r["size"][0], h = r["size"][1];
    EXPECT_TRUE(std::abs(x) - w / 2 >= 480 || std::abs(y) - h / 2 >= 270) << x << "," << y;
  }
}
