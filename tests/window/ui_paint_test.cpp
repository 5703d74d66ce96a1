// The interface's looks and motion, worked out without GL: roles and states, icons beside
// numbers, dialogs that dim and come in over frames, counters that roll and rewards that count up
// in turn, all in game time.
#include "frontend/ui_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "engine/file_bytes.h"
#include "engine/terrain.h"
#include "frontend/ui_style.h"
#include "screen/ui_layout.h"
#include "support/test_world.h"

namespace prowl::testing {
namespace {

// The canvas is 1920 by 1080 with its origin at the lower left; positions below it are offsets
// from the parent's centre, so Cash at [600, 480] is centred on (1560, 1020). Dialog starts
// inactive for the tests to open. KillsReward lies over PlayBtn, so moving either changes what the
// position-based helpers below can pick up.
const char* fixture = R"({
  "name": "UI",
  "objects": [
    {"name": "Canvas", "components": [{"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "size": [1920, 1080]}], "children": [
      {"name": "Cash", "components": [
        {"type": "RectTransform", "anchored_position": [600, 480], "size": [300, 80]},
        {"type": "Text", "text": "1250", "font_size": 36, "icon": "cash"}]},
      {"name": "PlayBtn", "components": [
        {"type": "RectTransform", "anchored_position": [0, 0], "size": [400, 150]},
        {"type": "Image", "sprite": "button", "color": [0.25, 0.45, 0.3]},
        {"type": "Text", "text": "Play", "font_size": 32},
        {"type": "Button", "role": "primary", "icon": "play"}]},
      {"name": "HealthStats", "components": [
        {"type": "RectTransform", "anchored_position": [0, -300], "size": [600, 60]},
        {"type": "Text", "text": "100", "font_size": 36, "icon": "health", "caption": "Health"}]},
      {"name": "LevelPanel", "components": [{"type": "RectTransform", "size": [1000, 400]}], "children": [
        {"name": "Level2", "components": [
          {"type": "RectTransform", "anchored_position": [-200, 0], "size": [160, 120]},
          {"type": "Image", "sprite": "button"}, {"type": "Text", "text": "2"}, {"type": "Button", "shape": "medallion"}]},
        {"name": "Level3", "components": [
          {"type": "RectTransform", "anchored_position": [200, 0], "size": [160, 120]},
          {"type": "Image", "sprite": "button"}, {"type": "Text", "text": "3"}, {"type": "Button", "shape": "medallion"}]}]},
      {"name": "Dialog", "active": false, "components": [
        {"type": "RectTransform", "size": [1920, 1080]},
        {"type": "Image", "sprite": "panel", "color": [0.05, 0.08, 0.06]}], "children": [
        {"name": "CoinsReward", "components": [
          {"type": "RectTransform", "anchored_position": [0, 100], "size": [300, 80]},
          {"type": "Text", "text": "300", "font_size": 36, "icon": "cash", "count_order": 1}]},
        {"name": "KillsReward", "components": [
          {"type": "RectTransform", "anchored_position": [0, 0], "size": [300, 80]},
          {"type": "Text", "text": "12", "font_size": 36, "icon": "claw", "count_order": 2}]}]}
    ]}
  ]
})";

// Each frame() steps the world once and repaints into list; the helpers then read that list and do
// no painting themselves. Pointers they return point into list, so they must not be used after the
// next frame(): copy what has to be compared across frames.
class UiPaint : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests can use both faces
  // without checking them again.
  void SetUp() override {
    w.eng.add_scene("UI", nlohmann::json::parse(fixture));
    w.eng.open_scene(0);
    w.frames(1);
    std::string why;
    fonts = interface_fonts::load(std::filesystem::path(PROWL_SOURCE_CONTENT) / "fonts", why);
    ASSERT_TRUE(fonts.text && fonts.display) << why;
  }
  // One engine frame, painted.
  const std::vector<paint_cmd>& frame() {
    // The engine steps before the paint, so each painted frame is one game frame later than the
    // last. Tests that need unpainted frames call w.frames themselves.
    w.frames(1);
    paint_scene(w.eng, fonts, pointer, motion, list);
    return list;
  }
  // The last (topmost) command of a kind and name.
  const paint_cmd* find(paint_cmd::kind k, const std::string& name) const {
    // Later commands are drawn over earlier ones, so the search runs to the end and keeps the last
    // match; null means nothing matched.
    const paint_cmd* last = nullptr;
    for (const paint_cmd& c : list)
      if (c.what == k && c.name == name) last = &c;
    return last;
  }
  // The text a label shows (its last text command inside the label's box).
  std::string shown(const char* path) {
    // Labels are matched by place, not by object: a text command counts when its corner lies in
    // the label's rectangle, with a little slack at the left and bottom. Where two labels overlap,
    // as KillsReward and PlayBtn do, the last one painted wins. With no match the result is empty,
    // and std::stoi on it throws.
    ui_rect r = w.obj(path).get_component<rect_transform>()->screen_rect();
    std::string s;
    for (const paint_cmd& c : list)
      if (c.what == paint_cmd::kind::text && c.rect.x >= r.x - 1 && c.rect.x <= r.x + r.w &&
          c.rect.y >= r.y - 4 && c.rect.y <= r.y + r.h)
        s = c.name;
    return s;
  }
  // The face of a button: its last box.
  const paint_cmd* face(const char* path) {
    // Only the horizontal centre is compared, since a pressed face sinks. The width must pass 0.8
    // of the shorter side because a medallion is narrower than its rectangle: for 160 by 120 the
    // limit is 96. The fixture must therefore not paint a later wide box centred on the same x as
    // a button under test.
    ui_rect r = w.obj(path).get_component<rect_transform>()->screen_rect();
    const paint_cmd* last = nullptr;
    for (const paint_cmd& c : list)
      if (c.what == paint_cmd::kind::box && std::abs(c.rect.center().x - r.center().x) < 1 &&
          c.rect.w > std::min(r.w, r.h) * 0.8F)
        last = &c;
    return last;
  }
  // The dimming is recognised as the first square-cornered box at least as wide as the canvas.
  // With none the result is -1, which tells "not dimmed" apart from a dimming that is still at
  // alpha 0.
  float dim_alpha() const {
    for (const paint_cmd& c : list)
      if (c.what == paint_cmd::kind::box && c.rect.w >= 1920 && c.radius == 0) return c.fill.a;
    return -1;
  }

  test_world w;
  interface_fonts fonts;
  ui_pointer_state pointer;
  // Kept from one paint to the next within a test, so that entries, rolling counters and presses
  // carry on where the last frame left them.
  ui_motion motion;
  std::vector<paint_cmd> list;
};

// Two digits make one channel, divided by 255: 80 in hex is 128, giving 128/255. Six digits mean
// full alpha, eight carry their own. A missing #, a digit that is not hex and the three-digit
// short form all give opaque magenta.
TEST(UiStyle, ColoursRolesAndStates) {
  struct hex_row {
    const char* in;
    ui_color out;
  } hexes[] = {
      {"#ff8000", {1, 128 / 255.0F, 0, 1}},
      {"#00000080", {0, 0, 0, 128 / 255.0F}},
      {"#FFFFFF", {1, 1, 1, 1}},
      {"ff8000", {1, 0, 1, 1}},  // a typo shows as magenta
      {"#ff80zz", {1, 0, 1, 1}},
      {"#fff", {1, 0, 1, 1}},
  };
  for (const auto& h : hexes) {
    ui_color c = hex_color(h.in);
    EXPECT_FLOAT_EQ(c.r, h.out.r) << h.in;
    EXPECT_FLOAT_EQ(c.g, h.out.g) << h.in;
    EXPECT_FLOAT_EQ(c.b, h.out.b) << h.in;
    EXPECT_FLOAT_EQ(c.a, h.out.a) << h.in;
  }
  // The channel sum stands in for brightness: hover must raise it and pressed must lower it,
  // whatever the role's hue.
  auto sum = [](ui_color c) { return c.r + c.g + c.b; };
  for (button_role role : {button_role::primary, button_role::secondary, button_role::danger}) {
    button_look normal = look_of(role, button_state::normal);
    button_look hover = look_of(role, button_state::hover);
    button_look pressed = look_of(role, button_state::pressed);
    button_look disabled = look_of(role, button_state::disabled);
    EXPECT_GT(sum(hover.fill), sum(normal.fill));
    EXPECT_LT(sum(pressed.fill), sum(normal.fill));
    EXPECT_GT(pressed.press_depth, 0);
    EXPECT_LT(pressed.squash, 1);
    EXPECT_FLOAT_EQ(disabled.fill.r, palette::disabled.r);  // every role greys alike
    EXPECT_FLOAT_EQ(disabled.text.g, palette::text_muted.g);
  }
}

// content/README.md writes the palette down; the code draws with the same colours.
TEST(UiStyle, TheWrittenPaletteIsThePaletteDrawn) {
  // If the README cannot be read, the text is empty, no row matches, and the last loop reports
  // each colour as unwritten.
  const std::string doc =
      read_file_bytes<std::string>(std::filesystem::path(PROWL_SOURCE_CONTENT) / "README.md")
          .value_or("");
  // A new palette colour needs an entry here as well as a row in the README, because both loops
  // below work from this map and not from the palette itself.
  std::map<std::string, ui_color> code = {
      {"dim", palette::dim},
      {"panel", palette::panel},
      {"panel_edge", palette::panel_edge},
      {"shadow", palette::shadow},
      {"primary", palette::primary},
      {"primary_edge", palette::primary_edge},
      {"secondary", palette::secondary},
      {"secondary_edge", palette::secondary_edge},
      {"danger", palette::danger},
      {"danger_edge", palette::danger_edge},
      {"disabled", palette::disabled},
      {"disabled_edge", palette::disabled_edge},
      {"track", palette::track},
      {"track_edge", palette::track_edge},
      {"text", palette::text},
      {"text_dark", palette::text_dark},
      {"text_muted", palette::text_muted},
      {"gold", palette::gold},
      {"text_shadow", palette::text_shadow},
      {"focus_ring", palette::focus_ring},
      {"focus_ring_edge", palette::focus_ring_edge},
  };
  // Matches a table row whose first two cells are a name and a colour, both in backticks, such as
  // | `name` | `#rrggbb` |. Hex digits must be lower case; a row written with capitals is passed
  // over and its colour then counts as unwritten.
  std::regex row(R"(\|\s*`([a-z_]+)`\s*\|\s*`(#[0-9a-f]{6,8})`)");
  std::set<std::string> written;
  for (std::sregex_iterator it(doc.begin(), doc.end(), row), end; it != end; ++it) {
    std::string name = (*it)[1], hex = (*it)[2];
    written.insert(name);
    auto c = code.find(name);
    // Has to stop the test here, because c is dereferenced just below.
    ASSERT_NE(c, code.end()) << "README names a colour the code does not have: " << name;
    ui_color d = hex_color(hex);
    // One step of a colour byte is 1/255, about 0.004, so this tolerance absorbs float rounding
    // but still fails on a byte that is off by one.
    EXPECT_NEAR(d.r, c->second.r, 1e-4) << name;
    EXPECT_NEAR(d.g, c->second.g, 1e-4) << name;
    EXPECT_NEAR(d.b, c->second.b, 1e-4) << name;
    EXPECT_NEAR(d.a, c->second.a, 1e-4) << name;
  }
  // The loop above catches names only the README has; this one catches names only the code has.
  for (const auto& [name, c] : code) EXPECT_TRUE(written.count(name)) << name << " is unwritten";
}

TEST_F(UiPaint, NumbersStandBesideTheirIcons) {
  frame();
  const paint_cmd* icon = find(paint_cmd::kind::icon, "cash");
  const paint_cmd* number = find(paint_cmd::kind::text, "1250");
  ASSERT_TRUE(icon && number);
  // The icon's right edge may touch the number's left edge but not pass it.
  EXPECT_LE(icon->rect.x + icon->rect.w, number->rect.x);
  EXPECT_NEAR(icon->rect.center().y, number->rect.center().y, 3);
  EXPECT_EQ(number->font, fonts.display.get()) << "numbers are set in the display face";
  const paint_cmd* play = find(paint_cmd::kind::icon, "play");
  ASSERT_NE(play, nullptr) << "the play button shows its icon";
}

TEST_F(UiPaint, StatsHaveCaptionsAndTheCurrentLevelWearsTheRing) {
  // Set by hand here, and before the paint, since the painter reads the flag when it draws the
  // button.
  w.get<button>("/Canvas/LevelPanel/Level2").current = true;
  frame();
  const paint_cmd* caption = find(paint_cmd::kind::text, "Health");
  const paint_cmd* heart = find(paint_cmd::kind::icon, "health");
  ASSERT_TRUE(caption && heart);
  EXPECT_LT(caption->rect.x + caption->rect.w, heart->rect.x) << "the caption comes first";
  EXPECT_FLOAT_EQ(caption->fill.r, palette::text_muted.r);

  // Medallions: round; the current level's in the primary colour with the gold ring.
  const paint_cmd* two = face("/Canvas/LevelPanel/Level2");
  const paint_cmd* three = face("/Canvas/LevelPanel/Level3");
  ASSERT_TRUE(two && three);
  // Half the width as radius, with equal sides, makes a circle, although the button's rectangle is
  // 160 by 120.
  EXPECT_FLOAT_EQ(two->radius, two->rect.w * 0.5F);
  EXPECT_FLOAT_EQ(two->rect.w, two->rect.h);
  EXPECT_FLOAT_EQ(two->fill.g, palette::primary.g);
  EXPECT_FLOAT_EQ(two->edge.g, palette::gold.g);
  // Level3 names no role in the fixture, so this also pins the look a button gets by default.
  EXPECT_FLOAT_EQ(three->fill.g, palette::secondary.g);
  // Moving the flag checks that the look follows it on the next paint. The pointers two and three
  // are stale after that frame, which is why the face is looked up again.
  w.get<button>("/Canvas/LevelPanel/Level2").current = false;
  w.get<button>("/Canvas/LevelPanel/Level3").current = true;
  frame();
  EXPECT_FLOAT_EQ(face("/Canvas/LevelPanel/Level3")->fill.g, palette::primary.g);
}

TEST_F(UiPaint, DialogDimsAndComesInOverFramesEvenWithTheGameHeld) {
  frame();
  // A negative value is dim_alpha's answer for no dimming box at all.
  EXPECT_LT(dim_alpha(), 0) << "no dialog, nothing dimmed";
  w.obj("/Canvas/Dialog").set_active(true);
  std::vector<float> alphas;
  for (int i = 0; i < 20; ++i) {
    frame();
    alphas.push_back(dim_alpha());
  }
  EXPECT_LT(alphas[0], palette::dim.a * 0.2F) << "the first frame starts faint";
  for (std::size_t i = 1; i < alphas.size(); ++i) EXPECT_GE(alphas[i], alphas[i - 1]);
  // About 0.2 s: halfway a tenth of a second in, fully in by frame 13 at 60 frames a second.
  EXPECT_LT(alphas[5], palette::dim.a * 0.95F);
  // Sample i is painted i/60 s after the first one: sample 5 at about 0.083 s is still on its way,
  // and sample 13 at about 0.217 s is past the 0.2 s entry.
  EXPECT_FLOAT_EQ(alphas[13], palette::dim.a);

  // Shown again with the game held, as a pause card is: it comes in all the same.
  w.obj("/Canvas/Dialog").set_active(false);
  // Painted with the dialog hidden, so that the next showing counts as a new one and starts faint
  // again.
  frame();
  w.obj("/Canvas/Dialog").set_active(true);
  // At scale 0 the game's scaled time stands still. An entry driven by that time would stay at its
  // faint first frame, and the check after the loop would fail.
  w.eng.set_time_scale(0);
  frame();
  EXPECT_LT(dim_alpha(), palette::dim.a * 0.2F);
  // Fifteen more frames are 0.25 s, a little over the entry's length.
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_FLOAT_EQ(dim_alpha(), palette::dim.a);
}

TEST_F(UiPaint, PaidCashRollsToItsNewValue) {
  // This paint sets the starting value. Without it, 1000 would be the first value seen and would
  // show at once, with nothing to roll from.
  frame();
  EXPECT_EQ(shown("/Canvas/Cash"), "1250") << "a first value shows at once";
  w.get<text_label>("/Canvas/Cash").set_text("1000");
  std::vector<int> seen;
  // 45 frames are 0.75 s, enough for the roll to finish; std::stoi works because each step is
  // shown as a plain whole number.
  for (int i = 0; i < 45; ++i) {
    frame();
    seen.push_back(std::stoi(shown("/Canvas/Cash")));
  }
  // The first painted frame after the change must not have jumped to the end, and by the eleventh
  // the number must have left 1250.
  EXPECT_GT(seen[0], 1000);
  EXPECT_LT(seen[10], 1250);
  // The value may repeat between frames but may not go back up, so the roll neither overshoots nor
  // bounces.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);
  EXPECT_EQ(seen.back(), 1000);
  EXPECT_GT(seen[20], 1000) << "still rolling a third of a second in";
}

TEST_F(UiPaint, RewardRowsCountUpOneAfterTheOther) {
  frame();
  w.obj("/Canvas/Dialog").set_active(true);
  std::vector<std::pair<int, int>> seen;  // coins, kills
  // About 150 frames at 60 a second, long enough for both rows to reach their totals.
  for (double t = 0; t < 2.5; t += test_world::frame) {
    frame();
    seen.emplace_back(std::stoi(shown("/Canvas/Dialog/CoinsReward")),
                      std::stoi(shown("/Canvas/Dialog/KillsReward")));
  }
  // Both rows start at zero, the second one too, so a row waiting its turn does not give away its
  // total.
  EXPECT_EQ(seen.front(), std::make_pair(0, 0));
  EXPECT_EQ(seen.back(), std::make_pair(300, 12));
  // Zero doubles as "not found yet". That works because frame 0 is known from the check above to
  // show (0, 0), so no real find can have index 0.
  std::size_t coins_moving = 0, kills_moving = 0, coins_done = 0;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (!coins_moving && seen[i].first > 0) coins_moving = i;
    if (!kills_moving && seen[i].second > 0) kills_moving = i;
    if (!coins_done && seen[i].first == 300) coins_done = i;
  }
  EXPECT_GT(coins_moving, 0U);
  // 20 frames are a third of a second. If coins first move at frame 2, kills may not move before
  // frame 23.
  EXPECT_GT(kills_moving, coins_moving + 20) << "kills start well after coins";
  // The rows may overlap a little: if kills start at frame 30, coins must have reached 300 by
  // frame 50.
  EXPECT_LE(coins_done, kills_moving + 20);

  // Shown again while every frame is painted, the rows count up from zero again.
  w.obj("/Canvas/Dialog").set_active(false);
  // A painted frame without the dialog separates the two showings.
  frame();
  w.obj("/Canvas/Dialog").set_active(true);
  frame();
  EXPECT_EQ(shown("/Canvas/Dialog/CoinsReward"), "0");
  for (double t = 0; t < 2.5; t += test_world::frame) frame();
  EXPECT_EQ(shown("/Canvas/Dialog/CoinsReward"), "300");

  // Painted after frames that were not (a screenshot), the rows show their totals at once.
  w.obj("/Canvas/Dialog").set_active(false);
  frame();
  w.obj("/Canvas/Dialog").set_active(true);
  // Steps the engine without painting, which leaves a gap between the last painted frame and the
  // next. Using frame() here would paint each one and start the count from zero, as in the case
  // above.
  w.frames(5);
  frame();
  EXPECT_EQ(shown("/Canvas/Dialog/CoinsReward"), "300");
}

TEST_F(UiPaint, PressedButtonSquashesAndHoveredOneLights) {
  frame();
  const paint_cmd* f = face("/Canvas/PlayBtn");
  ASSERT_NE(f, nullptr);
  // Copied, because f points into list and the next frame() repaints it.
  ui_rect rest = f->rect;
  button_look normal = look_of(button_role::primary, button_state::normal);
  EXPECT_FLOAT_EQ(f->fill.r, normal.fill.r);

  scene_object& play = w.obj("/Canvas/PlayBtn");
  pointer.hovered = &play;
  frame();
  EXPECT_FLOAT_EQ(face("/Canvas/PlayBtn")->fill.g,
                  look_of(button_role::primary, button_state::hover).fill.g);

  // Hover is cleared so that the press is tested alone. The state is set directly; no pointer
  // events are involved.
  pointer.hovered = nullptr;
  pointer.pressed = {&play};
  frame();
  // Taken one frame into the press, to compare with the settled face ten frames later.
  ui_rect first = face("/Canvas/PlayBtn")->rect;
  for (int i = 0; i < 10; ++i) frame();
  ui_rect down = face("/Canvas/PlayBtn")->rect;
  EXPECT_LT(down.w, first.w) << "the squash runs over frames";
  EXPECT_NEAR(down.w, rest.w * look_of(button_role::primary, button_state::pressed).squash, 0.5F);
  // Canvas y grows upward, so a smaller y is lower on the screen.
  EXPECT_LT(down.y, rest.y) << "the face sinks";
  pointer.pressed.clear();
  // One frame after release the face is back at full width: the press eases in, but letting go
  // does not ease out.
  frame();
  EXPECT_FLOAT_EQ(face("/Canvas/PlayBtn")->rect.w, rest.w);
}

// A full-screen dialog's card: round what it holds, centred on the screen, clear of the banner's
// strip and of the corner buttons; a price not yet written shows no lone coin or gem.
TEST(UiPaintCard, CentredBelowTheBannerWithoutTheCornersAndNoIconForAnEmptyPrice) {
  // The contents lean right on purpose. Title spans x 560 to 1360 and Diamonds 1460 to 1660, while
  // Back, which has "floats" set, sits in the left corner from 20 to 180. PowerPrice has an icon
  // but empty text.
  const char* doc = R"({"name": "UI", "objects": [
    {"name": "Canvas", "components": [{"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "size": [1920, 1080]}], "children": [
      {"name": "Shop", "components": [
        {"type": "RectTransform", "size": [1920, 1080]},
        {"type": "Image", "sprite": "panel", "color": [0.05, 0.08, 0.06]}], "children": [
        {"name": "Title", "components": [
          {"type": "RectTransform", "anchored_position": [0, 430], "size": [800, 80]},
          {"type": "Text", "text": "Skills", "font_size": 56}]},
        {"name": "Diamonds", "components": [
          {"type": "RectTransform", "anchored_position": [600, 0], "size": [200, 60]},
          {"type": "Text", "text": "340", "font_size": 36, "icon": "gem"}]},
        {"name": "PowerPrice", "components": [
          {"type": "RectTransform", "anchored_position": [0, -100], "size": [300, 60]},
          {"type": "Text", "text": "", "font_size": 36, "icon": "gem"}]},
        {"name": "Back", "components": [
          {"type": "RectTransform", "anchored_position": [-860, 430], "size": [160, 90]},
          {"type": "Image", "sprite": "button"}, {"type": "Text", "text": "Back"}, {"type": "Button", "floats": true}]}]}]}]})";
  test_world w;
  w.eng.add_scene("UI", nlohmann::json::parse(doc));
  w.eng.open_scene(0);
  std::string why;
  interface_fonts fonts =
      interface_fonts::load(std::filesystem::path(PROWL_SOURCE_CONTENT) / "fonts", why);
  ASSERT_TRUE(fonts.text && fonts.display) << why;
  ui_pointer_state pointer;
  ui_motion motion;
  std::vector<paint_cmd> list;
  // 30 frames are half a second, past the 0.2 s entry, so the card is measured at rest.
  for (int i = 0; i < 30; ++i) {  // the card has come in
    w.frames(1);
    paint_scene(w.eng, fonts, pointer, motion, list);
  }
  const paint_cmd* card = nullptr;
  // The card is known by its corner radius; the dimming behind it has square corners.
  for (const paint_cmd& c : list)
    if (c.what == paint_cmd::kind::box && c.radius == radius::panel) card = &c;
  ASSERT_NE(card, nullptr);
  // The contents without Back span 560 to 1660, whose middle is 1110, yet the card has to be
  // centred on 960.
  EXPECT_NEAR(card->rect.center().x, 960, 0.5F) << "leaning contents, a centred card";
  // The farthest content edge is 1660, which is 700 from the centre, so a centred card reaches 700
  // plus padding to each side. Taking in Back, whose left edge is at 20, would need 940.
  EXPECT_GE(card->rect.x, 960 - 700 - spacing::xl - 0.5F) << "the card leaves Back out";
  // With y upward, y + h is the card's top and the strip's y is its lower edge.
  EXPECT_LE(card->rect.y + card->rect.h, banner_strip(w.eng.canvas()).y) << "below the strip";
  // The split at 1200 separates the two labels: PowerPrice is centred on x 960 and Diamonds on
  // 1560.
  for (const paint_cmd& c : list)
    EXPECT_FALSE(c.what == paint_cmd::kind::icon && c.name == "gem" && c.rect.center().x < 1200)
        << "the empty price draws no gem";
  EXPECT_NE(std::find_if(list.begin(), list.end(),
                         [](const paint_cmd& c) {
                           // Without this second check, a painter that drew no gems at all would
                           // pass the one above.
                           return c.what == paint_cmd::kind::icon && c.name == "gem";
                         }),
            list.end())
      << "the written diamond count keeps its gem";
}

TEST(UiPaintMinimap, GroundIsOneImageNorthUpClearPastTheRimAndDarkerPastThePlayArea) {
  // The player near the play area's east edge (x 70): the map's east part lies beyond it.
  const char* doc = R"({"name": "Map", "objects": [
    {"name": "Desert", "components": [{"type": "Visual", "shape": "terrain"}]},
    {"name": "Player", "tag": "Player", "position": [60, 0, 10]},
    {"name": "Canvas", "components": [{"type": "RectTransform", "anchor": [0, 0], "pivot": [0, 0], "size": [1920, 1080]}], "children": [
      {"name": "Minimap", "components": [
        {"type": "RectTransform", "size": [260, 260]},
        {"type": "Image", "sprite": "minimap", "color": [0, 0, 0]}]}]}]})";
  test_world w;
  w.eng.add_scene("Map", nlohmann::json::parse(doc));
  w.eng.open_scene(0);
  w.frames(1);
  // Left empty, since this scene has no text to set.
  interface_fonts fonts;
  ui_pointer_state pointer;
  ui_motion motion;
  std::vector<paint_cmd> list;
  paint_scene(w.eng, fonts, pointer, motion, list);
  std::vector<const paint_cmd*> images;
  for (const paint_cmd& c : list)
    if (c.what == paint_cmd::kind::image) images.push_back(&c);
  // The whole ground has to come as a single image rather than a command for each cell.
  ASSERT_EQ(images.size(), 1U);
  const paint_cmd& map = *images[0];
  const int n = map.image_size;
  ASSERT_GE(n, 32) << "finer than the old 14 cells";
  // Four bytes a pixel, red, green, blue and alpha, in rows of n without padding.
  ASSERT_EQ(map.pixels.size(), static_cast<std::size_t>(n) * n * 4);
  EXPECT_NEAR(map.rect.w, 260, 0.5F);
  // Column i, row j, with row 0 at the top, which is north.
  auto at = [&](int i, int j) { return &map.pixels[(static_cast<std::size_t>(j) * n + i) * 4]; };
  // The image is square but the map is round, so opposite corners must be fully clear and the
  // middle opaque.
  EXPECT_EQ(at(0, 0)[3], 0);
  EXPECT_EQ(at(n - 1, n - 1)[3], 0);
  EXPECT_EQ(at(n / 2, n / 2)[3], 255);
  // 80 world units across, north (+z) up; beyond the play area the ground is darker.
  for (auto [i, j] : {std::pair{n / 2, n / 2}, std::pair{n / 2, 3}, std::pair{n - 4, n / 2},
                      std::pair{3, n / 2}}) {
    // The texel's centre, as a fraction of the image, becomes an offset from the player at (60,
    // 10). With n of 64, column 60 gives (60.5 / 64 - 0.5) * 80, about 35.6, so x is 95.6. Rows
    // count downward while z grows upward, hence the swapped subtraction for z.
    const float x = 60 + ((static_cast<float>(i) + 0.5F) / static_cast<float>(n) - 0.5F) * 80,
                z = 10 + (0.5F - (static_cast<float>(j) + 0.5F) / static_cast<float>(n)) * 80;
    // Ground is drawn at 0.8 of its world colour, and past the play area at 0.6 of that, which is
    // 0.48 in all.
    vec3 want = terrain::ground_color(terrain::biome::desert, x, z) * 0.8F *
                (terrain::play_area.contains(x, z) ? 1.0F : 0.6F);
    const uint8_t* got = at(i, j);
    // The margin of 1.5 out of 255 allows for either rounding or cutting off when the colour
    // becomes a byte.
    EXPECT_NEAR(got[0], want.x * 255, 1.5F) << i << " " << j;
    EXPECT_NEAR(got[1], want.y * 255, 1.5F) << i << " " << j;
    EXPECT_NEAR(got[2], want.z * 255, 1.5F) << i << " " << j;
  }
  // Guards the samples themselves: x 96 must be outside the play area, or the loop would not have
  // tried the darker case on the east side.
  EXPECT_FALSE(terrain::play_area.contains(60 + 36, 10)) << "the east texel lies past the edge";
}

}  // namespace
}  // namespace prowl::testing
