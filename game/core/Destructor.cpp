/*
 * Destroys the touching object only when it carries the "genrator" tag itself.
 */
#include "game/core/Destructor.h"

#include "engine/physics/physics.h"
#include "engine/scene/world.h"

namespace game {

void Destructor::onTrigger(engine::Collider& other) {
  if (other.object().hasTag("genrator")) world().destroy(&other.object());
}

}  // namespace game
