// The on-screen stick: drags become axis values, release puts everything back.
#include <gtest/gtest.h>

#include "support/test_world.h"
#include "world/simple_joystick.h"

namespace prowl::testing {
namespace {

constexpr vec2 centre{960, 540};  // where base and stick rest on the canvas

struct joystick_world {
  test_world w;
  SimpleJoystick* stick = nullptr;

  // The two image paths are written after the caller's fields, so a test can add or change options
  // but cannot point the stick at other objects.
  explicit joystick_world(nlohmann::json fields = nlohmann::json::object()) {
    scene_builder b("Gameplay");
    auto& canvas = b.object("Canvas");
    canvas.child("Base").add("RectTransform").add("Image");
    canvas.child("Stick").add("RectTransform").add("Image");
    fields["JoystickBase"] = "/Canvas/Base";
    fields["Stick"] = "/Canvas/Stick";
    canvas.child("Touch").add("RectTransform").add("SimpleJoystick", fields);
    w.load(b);
    w.frames(1);
    stick = &w.get<SimpleJoystick>("/Canvas/Touch");
  }
  // Anchored positions read {0, 0} at rest, while press and drag take canvas points. A press at
  // centre + {-200, 80} therefore shows up here as {-200, 80}.
  vec2 stick_at() { return w.get<rect_transform>("/Canvas/Stick").anchored_position; }
  vec2 base_at() { return w.get<rect_transform>("/Canvas/Base").anchored_position; }
  float h() { return w.eng.input().get_axis("Horizontal"); }
  float v() { return w.eng.input().get_axis("Vertical"); }
  // Pointer events go to the Touch object that carries the component, not to the two images that
  // move.
  void press(vec2 at) { w.eng.pointer_down(w.obj("/Canvas/Touch"), at); }
  void drag(vec2 at) { w.eng.pointer_drag(w.obj("/Canvas/Touch"), at); }
  void lift() { w.eng.pointer_up(w.obj("/Canvas/Touch")); }
};

TEST(WorldJoystick, DragsGiveAxisValuesAndMoveStickAndBase) {
  struct row {
    const char* name;
    nlohmann::json fields;
    vec2 to;  // drag target, relative to the centre
    float h, v;
    vec2 stick, base;
  };
  // The numbers follow from a default range of 50: a drag of 25 gives 25 / 50 = 0.5. At 100 the
  // value is capped at 1 and the base follows by the excess, 100 - 50 = 50; with MoveBase off the
  // stick is held at 50 instead. The diagonal {30, 40} has length 50, exactly on the edge, so the
  // base stays put.
  const row rows[] = {
      {"quarter range", {}, {25, 0}, 0.5F, 0, {25, 0}, {0, 0}},
      {"past range drags base", {}, {100, 0}, 1, 0, {100, 0}, {50, 0}},
      {"past range without MoveBase", {{"MoveBase", false}}, {100, 0}, 1, 0, {50, 0}, {0, 0}},
      {"horizontal only ignores vertical",
       {{"JoystickMoveAxis", "Horizontal"}},
       {0, 40},
       0,
       0,
       {0, 0},
       {0, 0}},
      {"vertical only", {{"JoystickMoveAxis", "Vertical"}}, {30, -25}, 0, -0.5F, {0, -25}, {0, 0}},
      {"vertical only as bits", {{"JoystickMoveAxis", 2}}, {30, -25}, 0, -0.5F, {0, -25}, {0, 0}},
      {"diagonal inside range", {}, {30, 40}, 0.6F, 0.8F, {30, 40}, {0, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row gets a new world, because no row lifts the finger and its axis values and moved
    // base would carry into the next.
    joystick_world j(r.fields);
    j.press(centre);
    j.drag(centre + r.to);
    EXPECT_NEAR(j.h(), r.h, 1e-4);
    EXPECT_NEAR(j.v(), r.v, 1e-4);
    EXPECT_NEAR(j.stick_at().x, r.stick.x, 1e-3);
    EXPECT_NEAR(j.stick_at().y, r.stick.y, 1e-3);
    EXPECT_NEAR(j.base_at().x, r.base.x, 1e-3);
    EXPECT_NEAR(j.base_at().y, r.base.y, 1e-3);
    // The flag is a static of the class, so it belongs to no single stick; a drag raises it even
    // when the permitted axis stays at 0.
    EXPECT_TRUE(SimpleJoystick::IsDis);
  }
}

TEST(WorldJoystick, ReleaseResetsValuesAndPositions) {
  joystick_world j;
  j.press(centre + vec2{-300, 100});  // snaps base and stick under the finger
  j.drag(centre + vec2{0, 300});
  // Turning back after two long drags leaves base and stick well away from rest, so the release
  // has a snap and the base's own travel to undo.
  j.drag(centre + vec2{200, -50});
  ASSERT_TRUE(SimpleJoystick::IsDis);
  j.lift();
  EXPECT_EQ(j.h(), 0);
  EXPECT_EQ(j.v(), 0);
  EXPECT_EQ(j.stick_at(), (vec2{0, 0}));
  EXPECT_EQ(j.base_at(), (vec2{0, 0}));
  EXPECT_FALSE(SimpleJoystick::IsDis);

  // The next press measures from where the finger lands, not from the old drag.
  j.press(centre + vec2{100, 100});
  // Measured from the landing point this is 125 - 100 = 25, or half the range. Measured from the
  // centre it would be past the range and read 1.
  j.drag(centre + vec2{125, 100});
  EXPECT_NEAR(j.h(), 0.5F, 1e-4);
}

TEST(WorldJoystick, PressWithoutDragOnlySnapsUnderTheFinger) {
  joystick_world j;
  j.press(centre);
  // An earlier drag and lift come first so that a value left over from them would show after the
  // second press.
  j.drag(centre + vec2{25, 0});
  j.lift();
  j.press(centre + vec2{-200, 80});
  EXPECT_EQ(j.base_at(), (vec2{-200, 80}));
  EXPECT_EQ(j.stick_at(), (vec2{-200, 80}));
  EXPECT_EQ(j.h(), 0);
  EXPECT_EQ(j.v(), 0);
  EXPECT_FALSE(SimpleJoystick::IsDis);
}

TEST(WorldJoystick, HideOnReleaseShowsImagesOnlyWhileTouched) {
  joystick_world j(nlohmann::json{{"HideOnRelease", true}});
  // The images are already hidden after loading, before the first touch.
  EXPECT_FALSE(j.w.active("/Canvas/Base"));
  EXPECT_FALSE(j.w.active("/Canvas/Stick"));
  j.press(centre);
  EXPECT_TRUE(j.w.active("/Canvas/Base"));
  EXPECT_TRUE(j.w.active("/Canvas/Stick"));
  j.lift();
  EXPECT_FALSE(j.w.active("/Canvas/Stick"));
}

TEST(WorldJoystick, AxesLiveWhileActiveAndKeepTheirRecords) {
  joystick_world j;
  // The raw addresses are kept to prove later that switching the object off and on reuses the same
  // axis records, so pointers held elsewhere stay good.
  auto* h = j.stick->HorizintalAxis.get();
  auto* v = j.stick->VerticalAxis.get();
  ASSERT_NE(h, nullptr);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(j.w.eng.input().has_virtual("Horizontal"));

  j.w.obj("/Canvas/Touch").set_active(false);
  // Switching the object off takes both virtual axes out of the input, which lets the raw value
  // set below reach get_axis.
  EXPECT_FALSE(j.w.eng.input().has_virtual("Horizontal"));
  EXPECT_FALSE(j.w.eng.input().has_virtual("Vertical"));
  j.w.eng.input().set_raw("Horizontal", 0.3F);  // a keyboard speaks while the stick is away
  EXPECT_FLOAT_EQ(j.h(), 0.3F);

  j.w.obj("/Canvas/Touch").set_active(true);
  EXPECT_EQ(j.stick->HorizintalAxis.get(), h);
  EXPECT_EQ(j.stick->VerticalAxis.get(), v);
  j.press(centre);
  j.drag(centre + vec2{0, 25});
  EXPECT_NEAR(j.v(), 0.5F, 1e-4);
  EXPECT_NEAR(v->value(), 0.5F, 1e-4);
  // The raw 0.3 from above would still be read here if the virtual axis had not taken over again.
  EXPECT_EQ(j.h(), 0);
}

TEST(WorldJoystick, HidingTheStickMidDragLetsGo) {
  joystick_world j;
  j.press(centre);
  j.drag(centre + vec2{40, 0});
  ASSERT_TRUE(SimpleJoystick::IsDis);
  // The screen holding the stick goes away under the finger; no lift ever reaches it.
  j.w.obj("/Canvas/Touch").set_active(false);
  // Deactivation has to do the work of a lift, or the shared flag would stay raised with no finger
  // down.
  EXPECT_FALSE(SimpleJoystick::IsDis);
  j.w.obj("/Canvas/Touch").set_active(true);
  // Without that reset the old drag would still read 40 / 50 = 0.8.
  EXPECT_EQ(j.h(), 0);
  EXPECT_EQ(j.stick_at(), (vec2{0, 0}));
}

TEST(WorldJoystick, UnknownMoveAxisIsALoadError) {
  // The setting takes a name or a number, as the Vertical and 2 rows above show; an unknown name,
  // 0 and 4 are all refused while the world is being built.
  for (nlohmann::json bad : {nlohmann::json("Diagonal"), nlohmann::json(0), nlohmann::json(4)}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_THROW(joystick_world(nlohmann::json{{"JoystickMoveAxis", bad}}), load_error);
  }
}

TEST(WorldJoystick, CustomAxisNamesAndRange) {
  joystick_world j(nlohmann::json{{"HorizontalAxisName", "SteerX"}, {"MovementRange", 100}});
  j.press(centre);
  j.drag(centre + vec2{-50, 0});
  // With the range at 100 the drag gives -50 / 100 = -0.5, where the default range would give -1.
  // The renamed axis takes the value, so Horizontal stays at 0.
  EXPECT_NEAR(j.w.eng.input().get_axis("SteerX"), -0.5F, 1e-4);
  EXPECT_EQ(j.h(), 0);
}

}  // namespace
}  // namespace prowl::testing
