#include "game/core/Shield.h"

#include "engine/log.h"
#include "engine/physics.h"
#include "game/core/PlayerController.h"

namespace game {

void Shield::onTriggerEnter2D(engine::Collider2D& other) {
  engine::GameObject& part = other.gameObject();
  if (!part.compareTag("enemy")) return;
  engine::log::info(part.name());
  part.setActive(false);
  if (PlayerController::Instance)
    startSequenceOn(gameObject(), PlayerController::Instance->_StopShieldImediatly());
}

}  // namespace game
