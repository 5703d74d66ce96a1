// Reads bytes as a glTF binary model: a model, or a model_error naming why, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto m = prowl::load_model_bytes(std::span<const unsigned char>(data, size), "fuzz.glb");
    std::vector<prowl::affine> skin;
    prowl::model::layer l{m->animations.empty() ? nullptr : &m->animations[0], 0.5F, 1};
    m->skin({&l, 1}, skin);
    for (std::size_t i = 0; i < m->vertices.size(); i += 7) (void)m->skinned_position(i, skin);
  } catch (const prowl::model_error&) {
  }
  return 0;
}
