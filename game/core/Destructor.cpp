#include "game/core/Destructor.h"

#include "engine/physics.h"
#include "engine/world.h"

namespace game {

void Destructor::onTriggerEnter2D(engine::Collider2D& other) {
  if (other.gameObject().compareTag("genrator")) world().destroy(&other.gameObject());
}

}  // namespace game
