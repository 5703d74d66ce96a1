/*
 * Ties the data keys of cameras and visuals to their fields; layer_cull_distances has no key, so
 * it stays at zero, no limit, unless code sets it.
 */
#include "engine/camera.h"

namespace prowl {

void camera::reflect(type_builder<camera>& b) {
  b.field("field_of_view", &camera::field_of_view).field("far_clip", &camera::far_clip);
}

void visual::reflect(type_builder<visual>& b) {
  b.field("shape", &visual::shape)
      .field("model", &visual::model)
      .field("color", &visual::color)
      .field("size", &visual::size)
      .field("material", &visual::material)
      .field("texture", &visual::texture)
      .field("texture_offset", &visual::texture_offset);
}

}  // namespace prowl
