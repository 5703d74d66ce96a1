#include "menu/tutorial.h"

#include "engine/engine.h"
#include "engine/guards.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace prowl {

// Metres the cheetah runs before the first step (moving) counts as done.
constexpr float moved_enough = 3;

void TutorialScript::start() {
  count = 0;
  set_active(entry(Btns, 0), true);
  set_active(entry(Hands, 0), true);
  if (Player) from_ = Player->position();
  // The scene's own text is the keys' wording; a finger that has already steered gets the stick's.
  touch_ = eng().touch_input();
  if (touch_) show_text();
}

void TutorialScript::update() {
  if (eng().touch_input() != touch_) {
    touch_ = eng().touch_input();
    show_text();
  }
  // The first step asks for a run: doing it is what moves the tutorial on.
  if (count == 0 && Player) {
    vec3 d = Player->position() - from_;
    d.y = 0;
    if (d.length() >= moved_enough) OkbtnClicked();
  }
}

void TutorialScript::show_text() {
  const auto& texts = touch_ || KeyObjectives.empty() ? DisplayObjectives : KeyObjectives;
  if (static_cast<std::size_t>(count) < texts.size())
    set_text(wired(*this, Displaytext), texts[static_cast<std::size_t>(count)]);
}

void TutorialScript::OkbtnClicked() {
  if (count >= static_cast<int>(Btns.size()) - 1) {
    skipbtnclicked();
    return;
  }
  ++count;
  // One step at a time: the last one's button goes with its hand, leaving its control clear.
  set_active(entry(Btns, count - 1), false);
  set_active(entry(Btns, count), true);
  set_active(entry(Hands, count - 1), false);
  set_active(entry(Hands, count), true);
  show_text();
}

void TutorialScript::skipbtnclicked() {
  profile p(eng().store());
  p.set(keys::Tutorial, 1);
  // Through every step, the controls were shown; a skip leaves them to level 1's hints.
  if (count >= static_cast<int>(Btns.size()) - 1) p.set(keys::ControlHints, 1);
  set_active(wired(*this, Loading), true);
  invoke<&TutorialScript::restartScene>(4.8F);
}

void TutorialScript::restartScene() { eng().load_scene(eng().active_scene().build_index()); }

void TutorialScript::reflect(type_builder<TutorialScript>& b) {
  b.field("Btns", &TutorialScript::Btns)
      .field("Hands", &TutorialScript::Hands)
      .field("DisplayObjectives", &TutorialScript::DisplayObjectives)
      .field("KeyObjectives", &TutorialScript::KeyObjectives)
      .field("Player", &TutorialScript::Player)
      .field("Displaytext", &TutorialScript::Displaytext)
      .field("Loading", &TutorialScript::Loading)
      .op("OkbtnClicked", &TutorialScript::OkbtnClicked)
      .op("skipbtnclicked", &TutorialScript::skipbtnclicked)
      .op("restartScene", &TutorialScript::restartScene);
}

void ControlHints::on_enable() {
  label_ = Hint ? Hint->get_component<text_label>() : nullptr;
  profile p(eng().store());
  showing_ = p.get(keys::Tutorial) != 0 && p.get(keys::ControlHints) == 0 &&
             p.get(keys::CurrentLevel) <= 1;
  set_active(Hint, showing_);
  if (!showing_) return;
  update();
  invoke<&ControlHints::Hide>(Seconds);
}

// Switched off before its time (the scene sets play up): it shows in full at the next showing.
void ControlHints::on_disable() { eng().cancel_invoke(*this, "Hide"); }

void ControlHints::update() {
  if (showing_ && label_) label_->set_text(eng().touch_input() ? Touch : Keys);
}

void ControlHints::Hide() {
  profile(eng().store()).set(keys::ControlHints, 1);
  showing_ = false;
  set_active(Hint, false);
}

void ControlHints::reflect(type_builder<ControlHints>& b) {
  b.field("Hint", &ControlHints::Hint)
      .field("Touch", &ControlHints::Touch)
      .field("Keys", &ControlHints::Keys)
      .field("Seconds", &ControlHints::Seconds)
      .op("Hide", &ControlHints::Hide);
}

void TutorialScript::validate(TutorialScript&, check_context& ctx) {
  ctx.want_buttons({{"TutorialScript.OkbtnClicked"}, {"TutorialScript.skipbtnclicked"}});
}

}  // namespace prowl
