/*
 * Feeds scene documents to the loader and checks both the refusals and the tree a good one yields.
 * Documents arrive by two routes: JSON passed straight to build_scene, or files registered with
 * the engine and opened by index. Most refusal tests turn the load_error into text and match a
 * part of it, so the wording of loader messages is fixed here. Prefabs are registered with the
 * engine before the document that uses them is built.
 */
#include "engine/scene_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene_builder.h"
#include "engine/ui.h"
#include "probe.h"
#include "services/memory_store.h"
#include "services/scratch_dir.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

using nlohmann::json;

// The reference eng is bound to a member of w, so w must stay declared before it: members are
// initialised in declaration order.
struct SceneLoaderTest : ::testing::Test {
  test_world w{probe_types()};
  engine& eng = w.eng;

  // Gives the load_error text, or an empty string when the scene builds. An unexpected success
  // therefore fails the callers' find checks, while an exception of another type escapes and fails
  // the test.
  std::string error_of(const json& doc) {
    try {
      build_scene(eng, doc, "content/scenes/test.json", "T", 0);
    } catch (const load_error& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(SceneLoaderTest, BadScenesGiveOneLineNamingFileObjectAndField) {
  // The extra brace level makes "children" an array of one object; with one level fewer the pairs
  // would become a plain object.
  const json base_obj = {{"name", "Canvas"},
                         {"children", {{{"name", "Label"}, {"components", json::array()}}}}};
  // Works on a copy of base_obj, so a component added for one row does not show up in the next.
  auto with_component = [&](json comp) {
    json o = base_obj;
    o["children"][0]["components"].push_back(std::move(comp));
    return json{{"objects", {o}}};
  };
  struct row {
    const char* what;
    json doc;
    const char* expect;
  };
  // The numbers are valid JSON doubles that overflow the field: 1e12 exceeds the 32-bit limit of
  // 2147483647, and 1e300 exceeds the float maximum of about 3.4e38.
  const std::vector<row> rows = {
      {"unknown component", with_component({{"type", "Nope"}}),
       "/Canvas/Label: unknown component type 'Nope'"},
      {"unknown field", with_component({{"type", "Text"}, {"txt", "x"}}),
       "/Canvas/Label: Text has no field 'txt'"},
      {"wrong type", with_component({{"type", "Text"}, {"text", 5}}),
       "Text field 'text' is not a string"},
      {"path to nothing",
       with_component({{"type", "Button"},
                       {"on_click", {{{"target", "/Canvas/Gone"}, {"set_active", true}}}}}),
       "Button field 'on_click' refers to '/Canvas/Gone', where there is no object"},
      {"binding to no operation",
       with_component(
           {{"type", "Button"},
            {"on_click", {{{"target", "/Canvas/Label"}, {"component", "Button"}, {"op", "Fly"}}}}}),
       "Button has no operation 'Fly'"},
      {"int out of range", with_component({{"type", "InputField"}, {"character_limit", 1e12}}),
       "InputField field 'character_limit' is not a 32-bit int"},
      {"vec field past the coordinate bound",
       with_component({{"type", "Collider"}, {"size", {1e12, 1, 1}}}),
       "/Canvas/Label: Collider field 'size' holds 1000000000000.0, beyond +-1000000"},
      {"float field past the float range", with_component({{"type", "Text"}, {"font_size", 1e300}}),
       "/Canvas/Label: Text field 'font_size' is not a number in the float range (got 1e+300)"},
      {"objects not a list", json{{"objects", 3}},
       "content/scenes/test.json: \"objects\" is not an array"},
      {"unknown object key", json{{"objects", {{{"name", "A"}, {"colour", 1}}}}},
       "/: unknown key 'colour'"},
  };
  for (const auto& r : rows) {
    std::string e = error_of(r.doc);
    EXPECT_NE(e.find(r.expect), std::string::npos) << r.what << ": " << e;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(e.rfind("content/scenes/test.json: ", 0), 0U) << r.what << ": " << e;
    EXPECT_EQ(e.find('\n'), std::string::npos) << r.what;
  }
}

TEST_F(SceneLoaderTest, DeepNestingIsRefusedWithoutCrashing) {
  // Each of the 5000 rounds opens an object and its children array, closed later by one "]}"; the
  // last "]}" closes the objects list and the document.
  std::string text = R"({"objects":[)";
  for (int i = 0; i < 5000; ++i) text += R"({"name":"n","children":[)";
  text += R"({"name":"leaf"})";
  for (int i = 0; i < 5000; ++i) text += "]}";
  text += "]}";
  EXPECT_NE(error_of(json::parse(text)).find("nested deeper than 256"), std::string::npos);
}

// Ten prefabs, each holding ten of the one before, would make 10^10 objects: the load stops at
// the budget and names the chain of instances it was in.
TEST_F(SceneLoaderTest, PrefabsUsingEachOtherManyTimesOverStopAtTheObjectBudget) {
  eng.add_prefab("p0", json{{"root", {{"name", "leaf"}}}});
  // p1 expands to 11 objects and p2 to 111, so p9 passes a million long before it is complete.
  for (int i = 1; i < 10; ++i) {
    json kids = json::array();
    for (int k = 0; k < 10; ++k) kids.push_back({{"prefab", "p" + std::to_string(i - 1)}});
    eng.add_prefab("p" + std::to_string(i), json{{"root", {{"name", "n"}, {"children", kids}}}});
  }
  const std::string e = error_of(json{{"objects", {{{"prefab", "p9"}}}}});
  // The expected text stops after p7 without a closing bracket, since the chain goes on to deeper
  // prefabs.
  EXPECT_NE(e.find("more than 1000000 objects in one scene (through prefabs p9 > p8 > p7"),
            std::string::npos)
      << e;
}

TEST_F(SceneLoaderTest, TruncatedFileIsRefusedAndTheOldSceneStays) {
  testing::scratch_dir dir;
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the engine reads it.
  std::ofstream(dir / "good.json") << R"({"objects":[{"name":"Kept"}]})";
  std::ofstream(dir / "bad.json") << R"({"objects":[{"name":"A","children":[)";
  eng.add_scene("Good", dir / "good.json");
  eng.add_scene("Bad", dir / "bad.json");
  eng.open_scene(0);
  try {
    eng.open_scene(1);
    ADD_FAILURE() << "a truncated file loaded";
  } catch (const load_error& e) {
    EXPECT_NE(std::string(e.what()).find("bad.json: not valid JSON"), std::string::npos)
        << e.what();
  }
  EXPECT_NE(eng.active_scene().find("/Kept"), nullptr);
  // Unlike open_scene, this only requests the change: the load runs in step, and its error is kept
  // in load_failure instead of being thrown.
  eng.load_scene(1);
  eng.step(0.1);
  EXPECT_NE(eng.active_scene().find("/Kept"), nullptr)
      << "a failed load at the end of a frame keeps the scene";
  EXPECT_NE(eng.load_failure().find("bad.json"), std::string::npos);
}

TEST_F(SceneLoaderTest, BuilderAndFileGiveTheSameTreeAndPrefabsTakeOverrides) {
  eng.add_prefab("crate",
                 json{{"root",
                       {{"name", "Crate"},
                        {"tag", "Box"},
                        {"components", {{{"type", "Probe"}, {"label", "crate"}}}},
                        {"children",
                         {{{"name", "Lid"},
                           {"components",
                            {{{"type", "Button"},
                              {"on_click", {{{"target", "Lid"}, {"set_active", false}}}}}}}}}}}}});
  scene_builder b("S");
  auto& root = b.object("World").position({1, 2, 3}).scale(2.0F);
  root.child("A").tag("Player").layer(6).add("Text", {{"text", "hi"}});
  // Override keys are paths below the instance: "" is the crate's own root and "Lid" its child.
  root.child("B").prefab("crate",
                         {{"", {{"Probe", {{"label", "second"}}}}}, {"Lid", {{"active", false}}}});
  json doc = b.to_json();
  json same = json::parse(R"({"name":"S","objects":[{"name":"World","position":[1,2,3],"scale":2,
    "children":[{"name":"A","tag":"Player","layer":6,"components":[{"type":"Text","text":"hi"}]},
                {"name":"B","prefab":"crate","set":{"":{"Probe":{"label":"second"}},"Lid":{"active":false}}}]}]})");
  // JSON numbers compare by value, so the builder's floats equal the integers written in the text.
  EXPECT_EQ(doc, same);

  auto s = build_scene(eng, doc, "fixture", "S", 0);
  scene_object* crate = s->find("/World/B");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->tag(), "Box");
  EXPECT_EQ(crate->get_component<probe>()->label, "second");
  EXPECT_FALSE(s->find("/World/B/Lid")->active_self());
  // The prefab's target "Lid" has no leading slash and resolves inside this instance, to the
  // button's own object.
  EXPECT_EQ(s->find("/World/B/Lid")->get_component<button>()->on_click[0].object,
            s->find("/World/B/Lid"));
  // "#1" is a zero-based child index: A is #0 and B is #1.
  EXPECT_EQ(s->find("/World/#1"), crate);
  // A sets no position, so it reports World's x of 1.
  EXPECT_FLOAT_EQ(s->find("/World/A")->position().x, 1.0F);
  EXPECT_EQ(s->find("/World/A")->get_component<text_label>()->text, "hi");
}

}  // namespace
}  // namespace prowl::testing
