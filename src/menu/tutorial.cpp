#include "menu/tutorial.h"

#include "engine/engine.h"
#include "menu/menu_util.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace prowl {

void TutorialScript::start() {
  count = 0;
  menu::activate(menu::at(Btns, 0), true);
  menu::activate(menu::at(Hands, 0), true);
}

void TutorialScript::OkbtnClicked() {
  if (count >= static_cast<int>(Btns.size()) - 1) {
    skipbtnclicked();
    return;
  }
  ++count;
  menu::activate(menu::at(Btns, count), true);
  menu::activate(menu::at(Hands, count - 1), false);
  menu::activate(menu::at(Hands, count), true);
  if (static_cast<std::size_t>(count) < DisplayObjectives.size())
    menu::show(Displaytext, DisplayObjectives[static_cast<std::size_t>(count)]);
}

void TutorialScript::skipbtnclicked() {
  profile(eng().store()).set(keys::Tutorial, 1);
  menu::activate(Loading, true);
  invoke("restartScene", 4.8F);
}

void TutorialScript::restartScene() { eng().load_scene(eng().active_scene().build_index()); }

void TutorialScript::reflect(type_builder<TutorialScript>& b) {
  b.field("Btns", &TutorialScript::Btns)
      .field("Hands", &TutorialScript::Hands)
      .field("DisplayObjectives", &TutorialScript::DisplayObjectives)
      .field("Displaytext", &TutorialScript::Displaytext)
      .field("Loading", &TutorialScript::Loading)
      .op("OkbtnClicked", &TutorialScript::OkbtnClicked)
      .op("skipbtnclicked", &TutorialScript::skipbtnclicked)
      .op("restartScene", &TutorialScript::restartScene);
}

}  // namespace prowl
