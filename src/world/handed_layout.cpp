#include "world/handed_layout.h"

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/ui.h"
#include "profile/keys.h"
#include "profile/profile.h"

namespace prowl {

void HandedLayout::awake() { apply(profile(eng().store()).get(keys::LeftHanded) != 0); }

void HandedLayout::apply(bool left_handed) {
  if (left_handed == mirrored_) return;
  mirrored_ = left_handed;
  for (scene_object* c : object().children()) {
    auto* r = c->get_component<rect_transform>();
    // Along the top edge (the pause button) or stretched over the screen: left as laid out.
    if (!r || r->anchor_max || r->anchor.y >= 1) continue;
    r->anchor.x = 1 - r->anchor.x;
    r->pivot.x = 1 - r->pivot.x;
    r->anchored_position.x = -r->anchored_position.x;
  }
}

void HandedLayout::reflect(type_builder<HandedLayout>& b) { (void)b; }

}  // namespace prowl
