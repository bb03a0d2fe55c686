/*
 * Holds back a per-frame spin behind a flag that a sequence sets after a short wait; until then
 * the object keeps its angle.
 */
#include "game/level/Rotator.h"

#include "engine/core/clock.h"
#include "engine/scene/world.h"

namespace game {

void Rotator::onStart() { startSequence(startSpinningSoon()); }

engine::Sequence Rotator::startSpinningSoon() {
  co_await engine::realtime(0.2f);
  m_rotateafterinitilization = true;
}

void Rotator::onFrame() {
  if (!m_rotateafterinitilization) return;
  engine::SceneObject& o = object();
  o.setLocalRotation(o.localRotation() + m_rotationspeed * world().clock().frameTime());
}

}  // namespace game
