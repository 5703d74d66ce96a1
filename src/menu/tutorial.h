#pragma once
// The tutorial steps of the gameplay scene: one highlighted control, hand and text per step;
// its end marks the tutorial done and reloads the scene.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace prowl {

class TutorialScript : public component {
 public:
  std::vector<scene_object*> Btns;             // one per step: its length is the number of steps
  std::vector<scene_object*> Hands;            // the pointing hand of each step
  std::vector<std::string> DisplayObjectives;  // entry 0 is the scene's own text
  text_label* Displaytext = nullptr;           // the step's instruction
  scene_object* Loading = nullptr;             // shown while the level loads after the last step

  void start() override;

  void OkbtnClicked();    // the next step, or the end after the last
  void skipbtnclicked();  // the tutorial is done: stored, and the level loads for real
  void restartScene();    // loads this scene again, now past the tutorial

  static void reflect(type_builder<TutorialScript>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(TutorialScript& self, check_context& ctx);

 private:
  int count = 0;
};

}  // namespace prowl
