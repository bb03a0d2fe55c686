/*
 * Builds a fresh endless swing at each enable and drops it at the matching disable, so repeated
 * switching never leaves two sequences turning one object.
 */
#include "game/level/RotationSequence.h"

#include "engine/motion/tween_targets.h"
#include "engine/scene/world.h"

namespace game {

void RotationSequence::onEnable() {
  engine::SceneObject& o = object();
  m_seq = world().tweens().sequence(o.lifetime());
  m_seq.append(engine::tween::rotateZ(o, m_to, m_time)).ease(m_ease_1);
  m_seq.append(engine::tween::rotateZ(o, m_startfrom, m_time)).ease(m_ease_1);
  m_seq.loops(-1);
}

void RotationSequence::onDisable() { m_seq.kill(); }

}  // namespace game
