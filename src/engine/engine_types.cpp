/*
 * Ties each built-in component class to the string that scene data must spell exactly; the two can
 * differ, so a bar_image is asked for as Image and a text_label as Text.
 */
#include "engine/engine_types.h"

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/nav_agent.h"
#include "engine/physics.h"
#include "engine/ui.h"

namespace prowl {

void register_engine_types(type_registry& r) {
  r.add<rect_transform>("RectTransform");
  r.add<text_label>("Text");
  r.add<bar_image>("Image");
  r.add<button>("Button");
  r.add<input_field>("InputField");
  r.add<collider>("Collider");
  r.add<nav_agent>("NavAgent");
  r.add<animator>("Animator");
  r.add<audio_source>("AudioSource");
  r.add<camera>("Camera");
  r.add<visual>("Visual");
}

}  // namespace prowl
