#include "menu/text_typer.h"

#include "engine/engine.h"

namespace prowl {

void TextTyper::on_enable() { invoke<&TextTyper::StartTyping>(0.001F); }

void TextTyper::on_disable() {
  // Typing stops with the object; the label gets its whole text back so the next activation
  // types all of it rather than the part shown so far.
  if (typing_ && textComp) textComp->set_text(message);
  typing_ = false;
}

void TextTyper::StartTyping() {
  // Deactivated before the call fell due: the next activation starts typing again.
  if (!object().active_in_hierarchy()) return;
  textComp = object().get_component<text_label>();
  if (!textComp) return;
  if (typing_) {
    eng().stop_sequences(*this);  // a second start while typing keeps the message it has
  } else {
    message = textComp->text;
  }
  textComp->set_text("");
  TypeText();
  if (eng().active_scene().name() != "MainMenu") invoke<&TextTyper::OkBtnActive>(3);
}

void TextTyper::TypeText() {
  if (!textComp) return;
  typing_ = true;
  eng().start_sequence(*this, letters());
}

sequence TextTyper::letters() {
  for (char c : message) {
    textComp->text.push_back(c);
    co_await wait(letterPause);
  }
  typing_ = false;
}

void TextTyper::OkBtnActive() {
  if (okbutton) okbutton->set_active(true);
}

void TextTyper::MusicPlay() {
  if (MusicBg) MusicBg->play();
}

void TextTyper::reflect(type_builder<TextTyper>& b) {
  b.field("letterPause", &TextTyper::letterPause)
      .field("MusicBg", &TextTyper::MusicBg)
      .field("okbutton", &TextTyper::okbutton)
      .op("StartTyping", &TextTyper::StartTyping)
      .op("TypeText", &TextTyper::TypeText)
      .op("OkBtnActive", &TextTyper::OkBtnActive)
      .op("MusicPlay", &TextTyper::MusicPlay);
}

}  // namespace prowl
