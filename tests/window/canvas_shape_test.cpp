// The canvas takes the window's shape: corners anchored to the edges stay at the edges (inside a
// phone's safe area), stretched panels cover the whole screen, and a press at the window's edge
// lands on what is drawn there.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene.h"
#include "frontend/front_end.h"
#include "frontend/window_ads.h"
#include "screen/ui_layout.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

TEST(CanvasShape, EachScreenGetsACanvasOfItsShape) {
  struct shape_case {
    int w, h;
    vec2 want;
    bool phone;  // keeps a safe area along its short edges and its bottom
  };
  for (auto [w, h, want, phone] : {
           shape_case{1920, 1080, {1920, 1080}, false},
           shape_case{1280, 720, {1920, 1080}, false},   // same shape, fewer pixels
           shape_case{2340, 1080, {2340, 1080}, true},   // 19.5:9 phone
           shape_case{2560, 1080, {2560, 1080}, true},   // 21:9
           shape_case{1920, 1200, {1920, 1200}, false},  // 16:10 keeps 1920 wide
           shape_case{1920, 1440, {1920, 1440}, false},  // 4:3
           shape_case{1024, 768, {1920, 1440}, false},
           shape_case{1080, 1920, {1920, 3413}, false},  // held upright
           shape_case{0, 720, {1920, 1080}, false},      // no size yet: the reference
       }) {
    const canvas_frame f = canvas_frame::for_screen(w, h);
    EXPECT_EQ(f.size.x, want.x) << w << "x" << h;
    EXPECT_EQ(f.size.y, want.y) << w << "x" << h;
    EXPECT_EQ(f.inset_left > 0 && f.inset_right > 0 && f.inset_bottom > 0, phone) << w << "x" << h;
    if (w <= 0) continue;
    // The canvas fills the window edge to edge: no letterbox.
    const canvas_view v = canvas_view::fit(w, h);
    EXPECT_NEAR(v.offset_x, 0, 1) << w << "x" << h;
    EXPECT_NEAR(v.offset_y, 0, 1) << w << "x" << h;
  }
  // A canvas of another shape is letterboxed: the reference canvas on a 2560x1080 window.
  const canvas_view boxed = canvas_view::fit(2560, 1080, canvas_reference_size);
  EXPECT_FLOAT_EQ(boxed.offset_x, 320);
  EXPECT_FLOAT_EQ(boxed.to_canvas(320, 1080).x, 0);
}

TEST(CanvasShape, NarrowScreensOpenTheWorldsViewUpwardsAndKeepTheSides) {
  const float deg = 3.14159265F / 180;
  EXPECT_FLOAT_EQ(vertical_fov_for(60, 16.0F / 9), 60);
  EXPECT_FLOAT_EQ(vertical_fov_for(60, 19.5F / 9), 60) << "wide screens see more at the sides";
  for (float aspect : {4.0F / 3, 16.0F / 10, 1.0F}) {
    const float fov = vertical_fov_for(60, aspect);
    EXPECT_GT(fov, 60) << aspect;
    // The horizontal half-angle is the one a 16:9 screen has.
    EXPECT_NEAR(std::tan(fov * deg / 2) * aspect, std::tan(30 * deg) * 16 / 9, 1e-4) << aspect;
  }
}

// A screen laid out as the content lays out a menu: a stretched root, a stretched dim, a
// centred dialog, a pause button at the top right and a bar at the bottom left, both anchored
// to the corners inside the safe area, and a label anchored to the root without it.
void load_corner_screen(test_world& w) {
  scene_builder b("Corners");
  auto& root = b.object("Canvas").add(
      "RectTransform", {{"anchor", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}});
  root.child("Dim").add("RectTransform",
                        {{"anchor", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}});
  root.child("Dialog").add("RectTransform", {{"size", {800, 600}}});
  root.child("Pause")
      .add("RectTransform", {{"anchor", {1, 1}},
                             {"pivot", {1, 1}},
                             {"safe_area", true},
                             {"anchored_position", {-20, -20}},
                             {"size", {120, 120}}})
      .add("Button", {{"on_click", {{{"target", "/Canvas/Dialog"}, {"set_active", false}}}}});
  root.child("Bar").add("RectTransform", {{"anchor", {0, 0}},
                                          {"pivot", {0, 0}},
                                          {"safe_area", true},
                                          {"anchored_position", {20, 20}},
                                          {"size", {600, 50}}});
  root.child("Edge").add(
      "RectTransform",
      {{"anchor", {0, 1}}, {"pivot", {0, 1}}, {"anchored_position", {0, 0}}, {"size", {100, 40}}});
  w.load(b);
}

TEST(CanvasShape, CornersSitAtTheEdgesOfEveryScreenInsideItsSafeArea) {
  test_world w;
  load_corner_screen(w);
  for (auto [sw, sh] : {std::pair{1920, 1080}, {2340, 1080}, {1920, 1440}}) {
    const canvas_frame f = canvas_frame::for_screen(sw, sh);
    w.eng.set_canvas(f);
    const ui_rect safe = f.safe_rect();
    auto rect = [&](const char* path) {
      return w.obj(path).get_component<rect_transform>()->screen_rect();
    };
    const std::string at = std::to_string(sw) + "x" + std::to_string(sh);
    for (const char* full : {"/Canvas", "/Canvas/Dim"}) {
      const ui_rect r = rect(full);
      EXPECT_FLOAT_EQ(r.x, 0) << full << " " << at;
      EXPECT_FLOAT_EQ(r.y, 0) << full << " " << at;
      EXPECT_FLOAT_EQ(r.w, f.size.x) << full << " " << at;
      EXPECT_FLOAT_EQ(r.h, f.size.y) << full << " " << at;
    }
    const ui_rect dialog = rect("/Canvas/Dialog");
    EXPECT_FLOAT_EQ(dialog.center().x, f.size.x / 2) << at;
    EXPECT_FLOAT_EQ(dialog.center().y, f.size.y / 2) << at;
    const ui_rect pause = rect("/Canvas/Pause");
    EXPECT_FLOAT_EQ(pause.x + pause.w, safe.x + safe.w - 20) << at;
    EXPECT_FLOAT_EQ(pause.y + pause.h, safe.y + safe.h - 20) << at;
    const ui_rect bar = rect("/Canvas/Bar");
    EXPECT_FLOAT_EQ(bar.x, safe.x + 20) << at;
    EXPECT_FLOAT_EQ(bar.y, safe.y + 20) << at;
    const ui_rect edge = rect("/Canvas/Edge");
    EXPECT_FLOAT_EQ(edge.x, 0) << "no safe area asked: on the edge itself, " << at;
    EXPECT_FLOAT_EQ(edge.y + edge.h, f.size.y) << at;
    // The draw order's rectangles (the hit test's) are the same as each element's own.
    for (const ui_node& n : ui_draw_order(w.eng.active_scene())) {
      const ui_rect own = n.object->get_component<rect_transform>()->screen_rect();
      EXPECT_FLOAT_EQ(n.rect.x, own.x) << n.object->path() << " " << at;
      EXPECT_FLOAT_EQ(n.rect.w, own.w) << n.object->path() << " " << at;
    }
  }
  // On the phone the notch's margin shows: the pause button keeps clear of the short edge.
  w.eng.set_canvas(canvas_frame::for_screen(2340, 1080));
  const ui_rect pause = w.obj("/Canvas/Pause").get_component<rect_transform>()->screen_rect();
  EXPECT_LE(pause.x + pause.w, 2340 - canvas_frame::phone_side_inset - 20);
}

TEST(CanvasShape, APressAtTheWindowsCornerPressesTheCornerButton) {
  test_world w;
  load_corner_screen(w);
  window_ads ads;
  front_end fe(w.eng, &ads);
  for (auto [sw, sh] : {std::pair{2340, 1080}, {1170, 540}, {1024, 768}}) {
    fe.resize(sw, sh);
    w.obj("/Canvas/Dialog").set_active(true);
    const ui_rect pause = w.obj("/Canvas/Pause").get_component<rect_transform>()->screen_rect();
    // The button's centre in window points (origin top left), as the system reports a touch.
    const canvas_view& v = fe.view();
    const ui_rect px = v.to_window(pause);
    const float x = px.x + px.w / 2, y = static_cast<float>(sh) - (px.y + px.h / 2);
    EXPECT_GT(x, static_cast<float>(sw) * 0.8F) << "near the right edge at " << sw << "x" << sh;
    fe.pointer_down(1, x, y);
    fe.pointer_up(1, x, y);
    EXPECT_FALSE(w.obj("/Canvas/Dialog").active_self()) << sw << "x" << sh;
  }
  // The ad overlay's buttons keep to the safe area's corner too.
  fe.resize(2340, 1080);
  ads.show_rewarded([](bool) {});
  const ui_rect skip = ads.skip_button();
  EXPECT_LE(skip.x + skip.w, 2340 - canvas_frame::phone_side_inset);
  EXPECT_GT(skip.x, 1920 - 360) << "at the right edge of the wide canvas, not the middle's";
}

// A phone's screen, 844 x 390 points at 3 pixels a point, with buttons smaller than a fingertip:
// one alone at the top right, two side by side 10 units apart, and a dialog whose backdrop covers
// a button under it. Each button's click hides its Mark.
void load_small_buttons(test_world& w) {
  scene_builder b("Small");
  auto& root = b.object("Canvas").add(
      "RectTransform", {{"anchor", {0, 0}}, {"anchor_max", {1, 1}}, {"size", {0, 0}}});
  auto small = [&](scene_builder::node& parent, const char* name, vec2 at, vec2 size) {
    auto& o = parent.child(name).add("RectTransform", {{"anchor", {0, 0}},
                                                       {"pivot", {0, 0}},
                                                       {"anchored_position", {at.x, at.y}},
                                                       {"size", {size.x, size.y}}});
    o.add("Button",
          {{"on_click",
            {{{"target", std::string("/Canvas/") + name + "Mark"}, {"set_active", false}}}}});
    root.child(std::string(name) + "Mark").add("RectTransform", {{"size", {1, 1}}});
  };
  small(root, "Lone", {2000, 950}, {100, 80});
  small(root, "Left", {400, 200}, {90, 90});
  small(root, "Right", {500, 200}, {90, 90});
  small(root, "Under", {1200, 200}, {100, 80});
  auto& dim = root.child("Dim").add("RectTransform", {{"anchor", {0, 0}},
                                                      {"pivot", {0, 0}},
                                                      {"anchored_position", {1000, 0}},
                                                      {"size", {600, 600}}});
  dim.add("Image", {{"raycast_target", true}});
  small(dim, "Ok", {300, 400}, {100, 80});
  w.load(b);
}

TEST(CanvasShape, ATouchPressesTheNearestSmallButtonWithinAFingertipAndAMouseOnlyOnIt) {
  test_world w;
  load_small_buttons(w);
  front_end fe(w.eng, nullptr);
  fe.resize(2532, 1170, 3);
  // 44 points are this many canvas units here (the canvas is 1080 units high on 390 points).
  const float tip = front_end::min_touch_points * 1080 / 390;
  ASSERT_GT(tip, 110) << "every button here is smaller than a fingertip";
  struct row {
    const char* what;
    const char* button;  // whose target holds the touch, or null
    vec2 at;             // canvas units
    const char* mark;    // the Mark a touch there hides, or null
  };
  const row rows[] = {
      {"on the button", "Lone", {50, 40}, "LoneMark"},
      {"just inside its fingertip above", "Lone", {50, 40 + tip / 2 - 2}, "LoneMark"},
      {"just outside it", "Lone", {50, 40 + tip / 2 + 4}, nullptr},
      {"in the gap, nearer the left one", "Left", {93, 45}, "LeftMark"},
      {"in the gap, nearer the right one", "Right", {-3, 45}, "RightMark"},
      {"under the backdrop, near a button under it", "Under", {50, 40 + tip / 2 - 2}, nullptr},
      {"on the backdrop, near its own button", "Ok", {50, 40 - tip / 2 + 2}, "OkMark"},
  };
  for (const row& r : rows) {
    const ui_rect b =
        w.obj(std::string("/Canvas/") + (std::string(r.button) == "Ok" ? "Dim/" : "") + r.button)
            .get_component<rect_transform>()
            ->screen_rect();
    const vec2 at{b.x + r.at.x, b.y + r.at.y};
    const ui_rect px = fe.view().to_window({at.x, at.y, 0, 0});
    const float x = px.x / 3, y = (1170 - px.y) / 3;  // window points, origin top left
    for (const char* m : {"LoneMark", "LeftMark", "RightMark", "UnderMark", "OkMark"})
      w.obj(std::string("/Canvas/") + m).set_active(true);
    // A mouse presses only what it is on.
    fe.pointer_down(front_end::mouse, x, y);
    fe.pointer_up(front_end::mouse, x, y);
    const bool on_it = r.at.x >= 0 && r.at.x <= b.w && r.at.y >= 0 && r.at.y <= b.h;
    const bool mouse_pressed = r.mark && !w.obj(std::string("/Canvas/") + r.mark).active_self();
    EXPECT_EQ(mouse_pressed, on_it) << "mouse " << r.what;
    w.obj(std::string("/Canvas/") + (r.mark ? r.mark : "LoneMark")).set_active(true);
    const scene_object* would = fe.touch_button_at(x, y);
    fe.pointer_down(7, x, y);
    fe.pointer_up(7, x, y);
    for (const char* m : {"LoneMark", "LeftMark", "RightMark", "UnderMark", "OkMark"}) {
      const bool hidden = !w.obj(std::string("/Canvas/") + m).active_self();
      EXPECT_EQ(hidden, r.mark && std::string(m) == r.mark) << r.what << ": " << m;
    }
    EXPECT_EQ(would ? would->name() : std::string(), r.mark ? r.button : "") << r.what;
  }
}

TEST(CanvasShape, TheDevicesSafeInsetsWidenTheSafeAreaAndBadOnesAreIgnored) {
  test_world w;
  load_corner_screen(w);
  front_end fe(w.eng, nullptr);
  // 844 x 390 points: 1080 canvas units over 390 points.
  const float units = 1080.0F / 390;
  struct row {
    safe_insets device;
    float left, right, bottom;  // the canvas's insets
  };
  const float side = canvas_frame::phone_side_inset, foot = canvas_frame::phone_bottom_inset;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& [device, left, right, bottom] : {
           row{{}, side, side, foot},                          // none: the phone's
           row{{10, 0, 10, 5}, side, side, foot},              // less than the guess
           row{{59, 0, 0, 21}, 59 * units, side, 21 * units},  // a notch on the left
           row{{-5, 0, nan, INFINITY}, side, side, foot},      // nonsense is ignored
       }) {
    fe.resize(2532, 1170, 3, device);
    const canvas_frame& f = w.eng.canvas();
    EXPECT_NEAR(f.inset_left, left, 0.5F) << device.left;
    EXPECT_NEAR(f.inset_right, right, 0.5F) << device.right;
    EXPECT_NEAR(f.inset_bottom, bottom, 0.5F) << device.bottom;
    const ui_rect bar = w.obj("/Canvas/Bar").get_component<rect_transform>()->screen_rect();
    EXPECT_FLOAT_EQ(bar.x, f.inset_left + 20) << "the corner follows the notch";
  }
}

}  // namespace
}  // namespace prowl::testing
