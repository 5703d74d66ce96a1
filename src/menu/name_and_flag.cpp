/*
 * Opens the OK button once a flag and a name are both given, then writes them to the profile and
 * the menu. A flag press raises Count to 1, while the name is read from the input field each time
 * it is needed, so no copy can go stale. can_confirm joins the two conditions for both the
 * per-frame button state and the press itself.
 */
#include "menu/name_and_flag.h"

#include "engine/engine.h"
#include "engine/guards.h"
#include "engine/ui.h"
#include "menu/main_menu.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace prowl {

void EnterNameAndFlagScript::start() {
  profile p(eng().store());
  // Seeds flagno for the menu picture only: Count stays 0, so a stored flag does not open OK by
  // itself.
  flagno = p.get(keys::Flag);
  if (!wired(*this, Handler)) return;
  set_active(entry(Handler->Flag, flagno), true);
  set_text(wired(*Handler, Handler->NameText), p.get(keys::Name));
}

void EnterNameAndFlagScript::update() {
  const bool ready = can_confirm();
  if (auto* ok = OKBtn ? OKBtn->get_component<button>() : nullptr) ok->interactable = ready;
  if (!Hint) return;
  // While OK is shut, the line above it says what it waits for.
  const std::string* name = typed_name();
  const bool named = name && !name->empty(), flagged = Count == 1;
  set_active(&Hint->object(), !ready);
  // Not ready means at least one part is missing, so the last case leaves only the name: Count 1
  // with an empty field asks for a name.
  if (!ready)
    set_text(Hint, !named && !flagged ? "Type a name and pick a flag"
                   : !flagged         ? "Pick a flag to go on"
                                      : "Type a name to go on");
}

const std::string* EnterNameAndFlagScript::typed_name() const {
  auto* field = InputField ? InputField->get_component<input_field>() : nullptr;
  return field ? &field->text : nullptr;
}

bool EnterNameAndFlagScript::can_confirm() const {
  const std::string* name = typed_name();
  return Count == 1 && name && !name->empty();
}

void EnterNameAndFlagScript::EnterNamesFlags(int no) {
  HideFlags();
  flagno = no;
  set_active(entry(Flags, no), true);
  // Set rather than added to, since the checks want exactly 1: changing from flag 2 to flag 4
  // leaves it at 1.
  Count = 1;
}

void EnterNameAndFlagScript::HideFlags() {
  for (scene_object* f : Flags) set_active(f, false);
}

void EnterNameAndFlagScript::OkBtnClicked() {
  // The button state is refreshed once a frame; the name may have been cleared since, and a
  // stored empty name would stay for good.
  if (!can_confirm()) return;
  const std::string name = *typed_name();
  profile p(eng().store());
  p.set(keys::Flag, flagno);
  p.set(keys::Name, name);
  // keys::ControlHints stays as it was, so ControlHints can still show its hint on level 1.
  p.set(keys::Tutorial, 1);
  // The profile is already written here, so a missing menu costs only the display.
  if (!wired(*this, Handler)) return;
  Handler->HideFlags();
  set_active(entry(Handler->Flag, flagno), true);
  set_text(wired(*Handler, Handler->NameText), name);
}

void EnterNameAndFlagScript::reflect(type_builder<EnterNameAndFlagScript>& b) {
  b.field("Flags", &EnterNameAndFlagScript::Flags)
      .field("Hint", &EnterNameAndFlagScript::Hint)
      .field("InputField", &EnterNameAndFlagScript::InputField)
      .field("OKBtn", &EnterNameAndFlagScript::OKBtn)
      .field("Handler", &EnterNameAndFlagScript::Handler)
      .op("EnterNamesFlags", &EnterNameAndFlagScript::EnterNamesFlags)
      .op("HideFlags", &EnterNameAndFlagScript::HideFlags)
      .op("OkBtnClicked", &EnterNameAndFlagScript::OkBtnClicked);
}

void EnterNameAndFlagScript::validate(EnterNameAndFlagScript& d, check_context& ctx) {
  // One index serves both lists: EnterNamesFlags(3) marks Flags entry 3, and OK shows the menu's
  // Flag entry 3.
  if (auto* m = ctx.single<MainMenuScript>(); m && d.Flags.size() != m->Flag.size())
    ctx.fault(&d.object(), "the dialog has " + std::to_string(d.Flags.size()) +
                               " flags, the menu " + std::to_string(m->Flag.size()) +
                               " flag pictures");
  auto* field = d.InputField ? d.InputField->get_component<input_field>() : nullptr;
  if (!field || field->character_limit < 1 || field->character_limit > 16)
    ctx.fault(&d.object(), "the name field needs a limit of 1 to 16 characters");
  ctx.want_buttons({{"EnterNameAndFlagScript.OkBtnClicked"}});
}

}  // namespace prowl
