#pragma once
// Types the text of the label on its own object letter by letter, each time it is activated.
#include <string>

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "engine/ui.h"

namespace prowl {

class TextTyper : public component {
 public:
  float letterPause = 0;             // seconds between two letters
  audio_source* MusicBg = nullptr;   // the music under the story
  scene_object* okbutton = nullptr;  // shown 3 s after typing starts, outside the main menu

  void on_enable() override;
  void on_disable() override;

  void StartTyping();  // takes the label's text and types it again from nothing
  void TypeText();     // types the text a letter at a time
  void OkBtnActive();  // shows the OK button
  void MusicPlay();    // starts the music

  static void reflect(type_builder<TextTyper>& b);

 private:
  sequence letters();

  std::string message;
  text_label* textComp = nullptr;
  bool typing_ = false;  // the label holds only part of `message`
};

}  // namespace prowl
