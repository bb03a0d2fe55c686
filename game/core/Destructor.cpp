#include "game/core/Destructor.h"

#include "engine/physics.h"
#include "engine/world.h"

namespace game {

void Destructor::onTrigger(engine::Collider& other) {
  if (other.object().hasTag("genrator")) world().destroy(&other.object());
}

}  // namespace game
