/*
 * Shows five texts for one second each while update fills a bar at the same pace, then switches
 * its own object off. The isloading flag, raised and cleared by the text sequence, tells update
 * when to fill.
 */
#include "menu/loading_overlay.h"

#include "engine/engine.h"
#include "engine/guards.h"
#include "engine/ui.h"

namespace prowl {

namespace {
constexpr const char* lines[] = {"Collecting Information...", "Loading Assets...",
                                 "Setting Envoirnment...", "Finalizing Gameplay...",
                                 "Load Game..."};
}  // namespace

void LoadingScript::start() { LT(); }

void LoadingScript::LT() { eng().start_sequence(*this, texts()); }

sequence LoadingScript::texts() {
  text_label* label = LoadingText ? LoadingText->get_component<text_label>() : nullptr;
  isloading = true;
  object().set_active(true);
  for (const char* line : lines) {
    set_text(label, line);
    co_await wait(1);
  }
  isloading = false;
  object().set_active(false);
}

void LoadingScript::update() {
  if (!isloading) return;
  scene_object* holder = object().child(0);
  scene_object* bar_obj = holder ? holder->child(0) : nullptr;
  // A fifth of the bar per second: over the five texts it gains 5 x 0.2 = 1, a whole bar.
  if (auto* bar = bar_obj ? bar_obj->get_component<bar_image>() : nullptr)
    bar->set_fill(bar->fill() + eng().delta_time() * 0.2F);
}

void LoadingScript::reflect(type_builder<LoadingScript>& b) {
  b.field("LoadingText", &LoadingScript::LoadingText).op("LT", &LoadingScript::LT);
}

}  // namespace prowl
