/*
 * Enters the world components in the type registry it is given, each under a string equal to its
 * class name.
 */
#include "world/register.h"

#include "world/enemy_script.h"
#include "world/handed_layout.h"
#include "world/player_handler.h"
#include "world/scene_behaviours.h"
#include "world/simple_joystick.h"
#include "world/sound_behaviours.h"

namespace prowl {

// A new component needs its own line here to be known to the registry by name. The strings are
// used elsewhere too: the pick-button check names "PlayerHandlerScript", so a changed string must
// be followed there.
void register_world_types(type_registry& r) {
  r.add<PlayerHandlerScript>("PlayerHandlerScript");
  r.add<newcollider>("newcollider");
  r.add<Colliderlevel16>("Colliderlevel16");
  r.add<EnemyScript>("EnemyScript");
  r.add<SimpleJoystick>("SimpleJoystick");
  r.add<HandedLayout>("HandedLayout");
  r.add<AgainActiveScript>("AgainActiveScript");
  r.add<CameraMove>("CameraMove");
  // Has no behaviour of its own, but is registered so that objects can carry it as a marker.
  r.add<CheethaScript>("CheethaScript");
  r.add<DestroyScript>("DestroyScript");
  r.add<DisabledParticals>("DisabledParticals");
  r.add<EnabledSkillAgainScript>("EnabledSkillAgainScript");
  r.add<FollowScript>("FollowScript");
  r.add<Scripttigerwater>("Scripttigerwater");
  r.add<TextureChangeScript>("TextureChangeScript");
  r.add<textureoffset>("textureoffset");
  r.add<Turntable>("Turntable");
  r.add<SpawnSets>("SpawnSets");
  r.add<WaterHandlerScript>("WaterHandlerScript");
  r.add<Footsteps>("Footsteps");
  r.add<ContactSound>("ContactSound");
  r.add<AnimalVoice>("AnimalVoice");
}

}  // namespace prowl
