#pragma once
// The first-run dialog: choose a flag, type a name, confirm; shows both on the main menu.
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "engine/ui.h"

namespace prowl {

class MainMenuScript;

class EnterNameAndFlagScript : public component {
 public:
  // Selection marks of the dialog's flag buttons; entry i marks flag i.
  std::vector<scene_object*> Flags;
  scene_object* InputField = nullptr;  // carries the name's input field
  scene_object* OKBtn = nullptr;       // carries the OK button
  text_label* Hint = nullptr;          // says what OK waits for while it is shut
  MainMenuScript* Handler = nullptr;   // the menu, whose flag and name it shows

  void start() override;
  void update() override;

  void EnterNamesFlags(int no);  // a flag button: flag no is the chosen one
  void HideFlags();              // clears every flag's selection mark
  void OkBtnClicked();           // stores the name and flag and shows them on the menu

  static void reflect(type_builder<EnterNameAndFlagScript>& b);
  // Its own content check, run by `prowl check` on every loaded instance.
  static void validate(EnterNameAndFlagScript& self, check_context& ctx);

 private:
  // OK counts only once a flag was chosen in this scene and the name is not empty.
  bool can_confirm() const;
  const std::string* typed_name() const;

  int flagno = 0;
  int Count = 0;
};

}  // namespace prowl
