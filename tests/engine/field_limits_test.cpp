// What a type tells the registry about its fields: number limits and enum names paired with
// values, both checked when data sets them.
#include <gtest/gtest.h>

#include "engine/engine_types.h"
#include "engine/scene_loader.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

using nlohmann::json;

// A component with an int, a float and an enum field is registered as Gauge, then scenes built
// from JSON set those fields. Values within the limits must reach the live component, and others
// must make build_scene throw a load_error naming the field, the rule and the source file.
class gauge : public component {
 public:
  // Declared in another order than the names below: the pairs decide, not the order.
  enum class shade : int { dark = 7, light = 2, mid = 4 };
  int level = 0;
  float speed = 1;
  shade tint = shade::mid;
  static void reflect(type_builder<gauge>& b) {
    // Both ends of {0, 10} are allowed: 10 loads, while 11 and -1 are refused. With only a least
    // given, the error for speed mentions no upper end.
    b.field("level", &gauge::level, {0, 10})
        .field("speed", &gauge::speed, {.least = 0})
        .enum_field("tint", &gauge::tint,
                    {{"light", shade::light}, {"mid", shade::mid}, {"dark", shade::dark}});
  }
};

const type_registry& gauge_types() {
  static const type_registry r = [] {
    type_registry t;
    register_engine_types(t);
    t.add<gauge>("Gauge");
    return t;
  }();
  return r;
}

// Taken by value, so adding the type leaves the caller's row unchanged for the trace.
json scene_with(json fields) {
  fields["type"] = "Gauge";
  return {{"objects", {{{"name", "G"}, {"components", {fields}}}}}};
}

TEST(FieldLimits, ValuesInsideLoadAndOutsideNameTheFieldAndRange) {
  test_world w{gauge_types()};
  auto s = build_scene(w.eng, scene_with({{"level", 10}, {"speed", 0.5}, {"tint", "dark"}}),
                       "t.json", "T", 0);
  auto* g = s->objects()[0]->get_component<gauge>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->level, 10);
  EXPECT_EQ(g->tint, gauge::shade::dark);

  struct row {
    json fields;
    const char* expect;
  };
  // Each row sets one bad field, so the error can come from that field alone. "Dark" fails because
  // enum names match by exact case.
  for (const row& r :
       {row{{{"level", 11}}, "Gauge field 'level' is 11, but must be from 0 to 10"},
        row{{{"level", -1}}, "Gauge field 'level' is -1, but must be from 0 to 10"},
        row{{{"speed", -0.5}}, "Gauge field 'speed' is -0.5, but must be at least 0"},
        row{{{"tint", "Dark"}}, "Gauge field 'tint' is not one of light, mid, dark"}}) {
    SCOPED_TRACE(r.fields.dump());
    try {
      build_scene(w.eng, scene_with(r.fields), "t.json", "T", 0);
      // Reached only when a bad value loads; the remaining rows still run.
      ADD_FAILURE() << "loaded";
    } catch (const load_error& e) {
      EXPECT_NE(std::string(e.what()).find(r.expect), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("t.json"), std::string::npos) << e.what();
    }
  }
  const type_info* t = gauge_types().find("Gauge");
  EXPECT_EQ(t->find_field("level")->limits.most, 10);
  EXPECT_EQ(t->find_field("tint")->names, (std::vector<std::string>{"light", "mid", "dark"}));
}

}  // namespace
}  // namespace prowl::testing
