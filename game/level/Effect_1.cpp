#include "game/level/Effect_1.h"

#include "engine/core/clock.h"
#include "engine/scene/world.h"

namespace game {

void Effect_1::onFrame() {
  if (!m_transformtomove) return;
  engine::SceneObject& part = *m_transformtomove;
  engine::Vec3 p = part.localPosition();
  // Wrap first, then move from where the wrap left it, in the same frame.
  if (m_reverse) {
    if (p.x < -3) p = {3, p.y, 0};
  } else if (p.x > 3) {
    p = {-3, p.y, 0};
  }
  part.setLocalPosition({p.x + world().clock().frameTime() * m_speed, p.y, 0});
}

}  // namespace game
