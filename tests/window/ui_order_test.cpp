/*
 * Builds a small interface tree, asks ui_draw_order for its list of nodes, and compares the
 * rectangle stored in each node with the one the object's own rect_transform works out. The two
 * are separate routes to the same answer, so a change to anchors or pivots in one must be matched
 * in the other.
 */
#include <gtest/gtest.h>

#include "engine/scene.h"
#include "screen/ui_layout.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

TEST(UiDrawOrder, RectanglesHandedDownMatchEachElementsOwnRectangle) {
  // Nested panels with their own anchors and pivots, a plain object between two of them (its
  // child sits in the nearest rectangle above), and a second canvas-level root.
  scene_builder b("S");
  // The chain ends on Panel, not Canvas, so the children added through this reference below hang
  // under Panel.
  auto& panel = b.object("Canvas")
                    .add("RectTransform", {{"size", {1920, 1080}}})
                    .child("Panel")
                    .add("RectTransform", {{"anchor", {0.25, 0.75}},
                                           {"pivot", {0, 1}},
                                           {"anchored_position", {40, -30}},
                                           {"size", {600, 400}}});
  panel.child("Row")
      .add("RectTransform", {{"anchor", {1, 0}}, {"pivot", {1, 0}}, {"size", {200, 50}}})
      .child("Icon")
      .add("RectTransform",
           {{"anchor", {0, 0.5}}, {"anchored_position", {12, 0}}, {"size", {32, 32}}});
  panel.child("Group").child("Label").add(
      "RectTransform", {{"anchor", {0.5, 0}}, {"anchored_position", {0, 8}}, {"size", {300, 40}}});
  b.object("Overlay").add("RectTransform", {{"anchor", {1, 1}}, {"size", {100, 100}}});
  test_world w;
  w.load(b);
  const auto order = ui_draw_order(w.eng.active_scene());
  // Canvas, Panel, Row, Icon, Label and Overlay; Group has no RectTransform and so gets no node.
  ASSERT_EQ(order.size(), 6U);
  for (const ui_node& n : order) {
    const ui_rect want = n.object->get_component<rect_transform>()->screen_rect();
    EXPECT_FLOAT_EQ(n.rect.x, want.x) << n.object->path();
    EXPECT_FLOAT_EQ(n.rect.y, want.y) << n.object->path();
    EXPECT_FLOAT_EQ(n.rect.w, want.w) << n.object->path();
    EXPECT_FLOAT_EQ(n.rect.h, want.h) << n.object->path();
  }
  // The second root comes after the first root's whole subtree.
  EXPECT_EQ(order[5].object->path(), "/Overlay");
}

}  // namespace
}  // namespace prowl::testing
