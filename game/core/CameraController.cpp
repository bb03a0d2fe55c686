#include "game/core/CameraController.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/core/clock.h"
#include "game/core/GameManager.h"

namespace game {

engine::Ref<CameraController> CameraController::Instance;

void CameraController::onCreate() {
  if (!Instance) Instance = this;
}

void CameraController::onStart() {
  engine::Camera* cam = engine::Camera::findPrimary(world());
  if (!cam) return;
  engine::SceneObject& camObject = cam->object();
  m_cameraPos = camObject.position();
  DefaultWidth = DefaultHeight = cam->orthographicSize;
  const float s0 = DefaultWidth;
  if (MaintainWidth) {
    // Half-width s1 * aspect = s0 on every screen: a taller screen sees more of the course
    // above, and the bottom of the view lands at y = -s0.
    const float s1 = DefaultWidth / cam->aspect();
    cam->orthographicSize = s1;
    camObject.setPosition({m_cameraPos.x, s1 - s0, m_cameraPos.z});
  }
  // The view's rectangle is the camera's viewport (the play field, which a HUD band may leave
  // short of the whole screen): its width over its height is the camera's aspect.
  const float s1 = cam->orthographicSize;
  m_screenEdgePoint = std::fabs(camObject.position().x - cam->aspect() * s1);
  if (GameManager::Instance) GameManager::Instance->_DefinedEdgePoint(m_screenEdgePoint);
}

void CameraController::onFrame() {
  if (m_player) _CameraFollow();
}

void CameraController::_CameraFollow() {
  // Moves this script's object (the main camera). It keeps following a dead (inactive)
  // character, so the camera settles at the death height.
  engine::SceneObject& cam = object();
  const engine::Vec3 c = cam.position();
  const engine::Vec3 p = m_player->position();
  if (!(p.y > c.y - m_yoffset)) return;  // never down, never sideways after the character
  const engine::Vec3 target{c.x + m_offset.x, p.y + m_offset.y, c.z + m_offset.z};
  const float t = engine::clamp01(world().clock().smoothedFrameTime() * smoothing);
  cam.setPosition(c + (target - c) * t);
}

}  // namespace game
