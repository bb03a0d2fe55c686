/*
 * Moves a part along a diagonal by deriving both coordinates from x alone.
 */
#include "game/level/Effect_2.h"

#include "engine/core/clock.h"
#include "engine/scene/world.h"

namespace game {

void Effect_2::onFrame() {
  if (!m_transformtomove) return;
  engine::SceneObject& part = *m_transformtomove;
  float x = part.localPosition().x;
  if (x > 4) {
    part.setLocalPosition({-3, 0, 0});
    // Keeps this frame's step starting from -3 instead of the old x.
    x = -3;
  }
  const float next = x + world().clock().frameTime() * m_speed;
  part.setLocalPosition({next, next, 0});
}

}  // namespace game
