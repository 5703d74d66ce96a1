#pragma once
// The tutorial steps of the gameplay scene: one highlighted control, hand and text per step;
// its end marks the tutorial done and reloads the scene.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace prowl {

class TutorialScript : public component {
 public:
  std::vector<scene_object*> Btns;             // one per step: its length is the number of steps
  std::vector<scene_object*> Hands;            // the pointing hand of each step
  std::vector<std::string> DisplayObjectives;  // entry 0 is the scene's own text; for touch
  std::vector<std::string> KeyObjectives;      // the same steps for keys and a mouse
  scene_object* Player = nullptr;              // the first step ends once it has run a few metres
  text_label* Displaytext = nullptr;           // the step's instruction
  scene_object* Loading = nullptr;             // shown while the level loads after the last step

  void start() override;
  void update() override;

  void OkbtnClicked();    // the next step, or the end after the last
  void skipbtnclicked();  // the tutorial is done: stored, and the level loads for real
  void restartScene();    // loads this scene again, now past the tutorial

  static void reflect(type_builder<TutorialScript>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(TutorialScript& self, check_context& ctx);

 private:
  void show_text();

  int count = 0;
  bool touch_ = false;  // which wording is shown
  vec3 from_;           // where the player stood when the first step began
};

// Over the first seconds of level 1, the controls for a player who has not seen the tutorial's
// steps (one who named themselves first skips it): once, in the wording of the input in use.
class ControlHints : public component {
 public:
  scene_object* Hint = nullptr;  // the label it shows: plain display, so it takes no presses
  std::string Touch, Keys;       // the hint for a touch screen, and for keys and a mouse
  float Seconds = 8;             // how long it stays

  void on_enable() override;
  void on_disable() override;
  void update() override;
  void Hide();  // after its seconds: seen, and gone

  static void reflect(type_builder<ControlHints>& b);

 private:
  text_label* label_ = nullptr;
  bool showing_ = false;
};

}  // namespace prowl
