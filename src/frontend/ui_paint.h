#pragma once
// What the interface looks like this frame, as a list of shapes, icons and texts in canvas units,
// worked out on the CPU from the scene and the pointer. The GL painter only executes the list, so
// looks, motion and layout are tested and measured without a GL context.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "frontend/ui_style.h"
#include "screen/ui_fonts.h"

namespace prowl {

class engine;
class scene_object;

struct paint_cmd {
  enum class kind { box, icon, text, image };
  kind what = kind::box;
  ui_rect rect;  // canvas units, bottom-left origin
  ui_color fill;
  // Boxes: rounded corners, a border, a soft shadow below, a lighter top half,
  // and a sweep: that share of the turn clockwise from twelve o'clock (1 = whole), or when
  // negative, the share that ends at twelve o'clock.
  ui_color edge{0, 0, 0, 0};
  float radius = 0, edge_width = 0, shadow = 0, gloss = 0, sweep = 1;
  // Icons: the atlas entry. Texts: the string, its size and face (rect is its box).
  std::string name;
  float size = 0;
  const text_font* font = nullptr;
  bool one_line = false;  // texts: shrink to the box rather than break into lines
  // Images: a square of image_size texels, RGBA, rows top first, drawn filtered over the rect.
  int image_size = 0;
  std::vector<uint8_t> pixels;

  bool operator==(const paint_cmd& o) const;
};

// The pointer's part in the looks.
struct ui_pointer_state {
  const scene_object* hovered = nullptr;
  const scene_object* focused = nullptr;     // the input field typed into
  const scene_object* focus_ring = nullptr;  // the button the keys' or a pad's focus is on
  std::vector<const scene_object*> pressed;
  bool caret_on = false;
};

// Motion that spans frames, in the engine's unscaled time: panels fading and sliding in, counters
// rolling to a new value, pressed buttons squashing, reward rows counting up in turn. It plays
// while every engine frame is painted (the window); a frame painted after frames that were not
// (a screenshot) shows everything settled. A scene change forgets it all. A pause holds game time
// at zero, so motion on game time would leave the pause card forever faded out.
class ui_motion {
 public:
  static constexpr float panel_in_seconds = 0.2F;
  static constexpr float counter_seconds = 0.6F;
  static constexpr float squash_seconds = 0.12F;
  static constexpr float reward_step_seconds = 0.45F;
  static constexpr float chest_seconds = 0.5F;

  // Called once a frame before painting.
  void begin_frame(const engine& eng);
  // 0 to 1: how far the object has come in since it was last shown.
  float appear(const scene_object& o);
  // Seconds since the object was last shown (long ago when it was settled).
  float shown_for(const scene_object& o);
  // The number a label shows on its way to the number in `text` (text itself when it is no
  // number). A label that has just come in shows its number at once, or with a delay counts up
  // from zero after that many seconds.
  std::string rolling(const scene_object& o, const std::string& text, float delay = 0);
  // 1 to squash_seconds after a press: how far the press has gone down.
  float squash(const scene_object& o, bool pressed_now);

  double now() const { return now_; }

 private:
  struct counter {
    long long from = 0, to = 0;
    double since = 0;
    std::string shown;
  };
  const void* scene_ = nullptr;
  double now_ = 0;
  uint64_t frame_ = 0;       // the engine frame being painted
  bool painted_ = false;     // any frame painted yet
  bool continuous_ = false;  // the frame before this one was painted too
  struct sighting {
    uint64_t frame = 0;  // the last engine frame it was drawn in
    bool drawn = false;
    double since = 0;    // unscaled time it came in
    bool fresh = false;  // came in this frame
  };
  // Marks the object drawn this frame; true when it was not drawn the frame before.
  bool just_shown(const scene_object& o);
  std::map<const scene_object*, sighting> seen_;
  std::map<const scene_object*, counter> counters_;
  std::map<const scene_object*, double> pressed_since_;
};

// Texels across the minimap's ground image: enough that filtering hides them at a phone's size,
// few enough that working them out each frame costs little.
inline constexpr int minimap_texels = 40;

// Builds the frame's list for the active scene. fonts may have no faces (texts then measure 0).
void paint_scene(const engine& eng, const interface_fonts& fonts, const ui_pointer_state& pointer,
                 ui_motion& motion, std::vector<paint_cmd>& out);

}  // namespace prowl
