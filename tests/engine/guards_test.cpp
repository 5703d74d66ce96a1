// A guard that meets an unwired scene reference does nothing, and says which field it was.
#include "engine/guards.h"

#include <gtest/gtest.h>

#include "engine/engine_types.h"
#include "engine/scene_loader.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

class lamp : public component {
 public:
  scene_object* Bulb = nullptr;
  text_label* Sign = nullptr;
  void Light() {
    set_active(wired(*this, Bulb), true);
    set_text(wired(*this, Sign), "on");
  }
  static void reflect(type_builder<lamp>& b) {
    b.field("Bulb", &lamp::Bulb).field("Sign", &lamp::Sign).op("Light", &lamp::Light);
  }
};

const type_registry& lamp_types() {
  static const type_registry r = [] {
    type_registry t;
    register_engine_types(t);
    t.add<lamp>("Lamp");
    return t;
  }();
  return r;
}

// Lamp A is wired to its bulb and sign; B and C are not.
const nlohmann::json lamps = {
    {"objects",
     {{{"name", "A"},
       {"components", {{{"type", "Lamp"}, {"Bulb", "/A/Bulb"}, {"Sign", "/A/Sign"}}}},
       {"children",
        {{{"name", "Bulb"}, {"active", false}},
         {{"name", "Sign"}, {"components", {{{"type", "Text"}}}}}}}},
      {{"name", "B"}, {"components", {{{"type", "Lamp"}}}}},
      {{"name", "C"}, {"components", {{{"type", "Lamp"}}}}}}}};

std::vector<std::string> light_all(test_world& w) {
  w.eng.add_scene("Lamps", lamps);
  w.eng.open_scene(0);
  for (const char* path : {"/A", "/B", "/C", "/B", "/C"}) w.get<lamp>(path).Light();
  std::vector<std::string> said;
  for (const std::string& l : w.log.lines())
    if (l.starts_with("unwired:")) said.push_back(l);
  return said;
}

TEST(Guards, AnUnwiredReferenceIsNamedOncePerEngineAndField) {
  test_world w{lamp_types()};
  const std::vector<std::string> expect = {"unwired: Lamp.Bulb on /B", "unwired: Lamp.Sign on /B"};
  EXPECT_EQ(light_all(w), expect);
  EXPECT_EQ(w.eng.unwired(), expect);
  // The wired lamp did its work.
  EXPECT_TRUE(w.active("/A/Bulb"));
  EXPECT_EQ(w.text("/A/Sign"), "on");
  // Another engine in the same process says it again for its own scene.
  test_world other{lamp_types()};
  EXPECT_EQ(light_all(other), expect);
}

}  // namespace
}  // namespace prowl::testing
