/*
 * Contacts are filtered by tag first, so anything not tagged "enemy" leaves both itself and the
 * shield unchanged.
 */
#include "game/core/Shield.h"

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/core/PlayerController.h"

namespace game {

void Shield::onTrigger(engine::Collider& other) {
  engine::SceneObject& part = other.object();
  if (!part.hasTag("enemy")) return;
  engine::log::info(part.name());
  part.setActive(false);
  // With no character registered, the part still disappears but no ending starts.
  if (PlayerController::Instance)
    startSequenceOn(object(), PlayerController::Instance->_StopShieldImediatly());
}

}  // namespace game
