/*
 * Leads the player through the tutorial one step at a time, with count as the current step.
 * OkbtnClicked moves on by one, and on the last step it takes the same way out as the skip button:
 * store the tutorial as done, show the loading object, reload the scene after 4.8 seconds.
 */
#include "menu/tutorial.h"

#include "engine/engine.h"
#include "engine/guards.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace prowl {

void TutorialScript::start() {
  count = 0;
  set_active(entry(Btns, 0), true);
  set_active(entry(Hands, 0), true);
}

void TutorialScript::OkbtnClicked() {
  // With 4 buttons the steps are 0 to 3, so the press at count 3 ends it. The cast precedes the
  // subtraction because size() is unsigned: an empty list must give -1, not a huge number.
  if (count >= static_cast<int>(Btns.size()) - 1) {
    skipbtnclicked();
    return;
  }
  ++count;
  set_active(entry(Btns, count), true);
  // Only the previous hand is hidden; the buttons of earlier steps stay active.
  set_active(entry(Hands, count - 1), false);
  set_active(entry(Hands, count), true);
  if (static_cast<std::size_t>(count) < DisplayObjectives.size())
    set_text(wired(*this, Displaytext), DisplayObjectives[static_cast<std::size_t>(count)]);
}

void TutorialScript::skipbtnclicked() {
  profile(eng().store()).set(keys::Tutorial, 1);
  set_active(wired(*this, Loading), true);
  invoke<&TutorialScript::restartScene>(4.8F);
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

void TutorialScript::validate(TutorialScript&, check_context& ctx) {
  ctx.want_buttons({{"TutorialScript.OkbtnClicked"}, {"TutorialScript.skipbtnclicked"}});
}

}  // namespace prowl
