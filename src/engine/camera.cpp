#include "engine/camera.h"

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/nav_agent.h"
#include "engine/physics.h"
#include "engine/ui.h"

namespace prowl {

void camera::reflect(type_builder<camera>& b) {
  b.field("field_of_view", &camera::field_of_view).field("far_clip", &camera::far_clip);
}

void visual::reflect(type_builder<visual>& b) {
  b.field("shape", &visual::shape)
      .field("color", &visual::color)
      .field("size", &visual::size)
      .field("material", &visual::material)
      .field("texture", &visual::texture)
      .field("texture_offset", &visual::texture_offset);
}

void register_engine_types(type_registry& r) {
  register_ui_types(r);
  r.add<collider>("Collider");
  r.add<nav_agent>("NavAgent");
  r.add<animator>("Animator");
  r.add<audio_source>("AudioSource");
  r.add<camera>("Camera");
  r.add<visual>("Visual");
}

}  // namespace prowl
