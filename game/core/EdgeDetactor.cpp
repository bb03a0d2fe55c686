/*
 * Snaps a part to its side's edge and keeps its height.
 */
#include "game/core/EdgeDetactor.h"

#include "game/core/GameManager.h"

namespace game {

void EdgeDetactor::onEnable() {
  const float e = GameManager::Instance ? GameManager::Instance->m_edgepoint : 0;
  engine::Vec3 p = object().position();
  // An edge of 2.5 and a safe distance of 0.5 give x = 2 or -2.
  p.x = p.x > 0 ? e - m_safedistance : m_safedistance - e;
  p.z = 0;
  object().setPosition(p);
}

}  // namespace game
