/*
 * Enters the menu's component classes in the type registry, each under a string equal to its class
 * name. ControlHints is declared beside TutorialScript in tutorial.h, so it needs no include of
 * its own.
 */
#include "menu/register.h"

#include "menu/access_settings.h"
#include "menu/animation_end.h"
#include "menu/loading_overlay.h"
#include "menu/main_menu.h"
#include "menu/name_and_flag.h"
#include "menu/text_typer.h"
#include "menu/tutorial.h"

namespace prowl {

void register_menu_types(type_registry& r) {
  r.add<MainMenuScript>("MainMenuScript");
  r.add<AccessSettings>("AccessSettings");
  r.add<EnterNameAndFlagScript>("EnterNameAndFlagScript");
  r.add<TutorialScript>("TutorialScript");
  r.add<ControlHints>("ControlHints");
  r.add<TextTyper>("TextTyper");
  r.add<LoadingScript>("LoadingScript");
  r.add<AnimationEnd>("AnimationEnd");
}

}  // namespace prowl
