/*
 * Drives obstacle parts in two separate ways. The per-frame hook adds to one part's angle by hand,
 * while the start hook picks a recipe by id and leaves the rest to the tween system. What remains
 * of a recipe is the handle in m_mysequence, through which the disable and destroy hooks stop it.
 */
#include "game/level/ObstacleEffects.h"

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/motion/tween_targets.h"
#include "engine/scene/world.h"

namespace game {

using engine::tween::moveX;
using engine::tween::moveY;
using engine::tween::rotateZ;
using engine::tween::scale;

void ObstacleEffects::onFrame() {
  if (!m_obstacletorotate) return;
  engine::SceneObject& part = *m_obstacletorotate;
  // Scaled by the frame time, so the speed does not depend on the frame rate: at 120 degrees per
  // second, a frame of 0.02 s adds 2.4 degrees.
  part.setLocalRotation(part.localRotation() + m_rotationspeed * world().clock().frameTime());
}

void ObstacleEffects::turnToRandomAngle() {
  // At once: a whole angle from 0 to 359, so 360 never comes up and 0 can.
  object().setLocalRotation(static_cast<float>(world().random().range(0, 360)));
}

void ObstacleEffects::onStart() {
  if (!m_obstacletoeffect) return;
  engine::SceneObject& target = *m_obstacletoeffect;
  engine::TweenSequence seq;
  // Called only inside the cases that tween, so recipe 2 and unknown ids create no sequence. The
  // lifetime passed is this object's, even where the tweens act on another part.
  auto newSequence = [&] { return world().tweens().sequence(object().lifetime()); };
  switch (m_effectid) {
    case 1:
      if (!m_obstacletorotate) return;
      seq = newSequence();
      seq.append(scale(*m_obstacletorotate, 1.2f, m_effecttime));
      seq.append(scale(*m_obstacletorotate, 1, m_effecttime));
      break;
    case 2:
      turnToRandomAngle();
      return;
    case 3:
      // The turn goes to this object, the pulse to the target.
      turnToRandomAngle();
      seq = newSequence();
      seq.append(scale(target, 1.7f, m_effecttime));
      seq.append(scale(target, 1, m_effecttime));
      break;
    case 4:
      seq = newSequence();
      seq.append(moveX(target, m_endpoint, m_effecttime)).ease(m_ease);
      seq.append(moveX(target, m_startpoint, m_effecttime)).ease(m_ease);
      break;
    case 5:
      seq = newSequence();
      seq.append(moveY(target, m_endpoint, m_effecttime)).ease(m_ease);
      seq.append(moveY(target, m_startpoint, m_effecttime)).ease(m_ease);
      break;
    case 6:
      seq = newSequence();
      seq.append(rotateZ(target, 360, m_effecttime));
      break;
    default:
      return;  // no recipe
  }
  m_mysequence = seq.loops(-1);
}

void ObstacleEffects::onDisable() { m_mysequence.kill(); }
void ObstacleEffects::onDestroy() { m_mysequence.kill(); }

}  // namespace game
