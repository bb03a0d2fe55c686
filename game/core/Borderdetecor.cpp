/*
 * Turns the view's lower left corner into world coordinates and derives all three edge positions
 * from it.
 */
#include "game/core/Borderdetecor.h"

#include "engine/render/camera.h"

namespace game {

void Borderdetecor::_DetectBoarder() {
  engine::Camera* cam = engine::Camera::findPrimary(world());
  if (!cam) return;
  const float depth = object().position().z - cam->object().position().z;
  const engine::Vec3 lowerLeft = cam->viewportToWorld({0, 0, depth});
  if (m_leftcolider) m_leftcolider->setPosition({lowerLeft.x, 0, 0});
  // Mirrors the left edge, so it matches the view's border while the camera sits at x = 0.
  if (m_rightcolider) m_rightcolider->setPosition({-lowerLeft.x, 0, 0});
  if (m_bottomcolider) m_bottomcolider->setPosition({0, lowerLeft.y, 0});
}

}  // namespace game
