#include "game/level/MovingEffect.h"

#include "engine/motion/tween_targets.h"
#include "engine/scene/world.h"
#include "game/core/CameraController.h"

namespace game {

using engine::tween::move;
using engine::tween::moveX;
using engine::tween::moveY;
using engine::tween::scale;

void MovingEffect::onStart() {
  engine::SceneObject& o = object();
  if (m_cornerobject) {
    // Before the camera has fitted the view its half-width reads 0, as for any edge reader.
    const float half = CameraController::Instance ? CameraController::Instance->m_screenEdgePoint : 0;
    m_edgeposition = -half;
    const float x = m_left ? m_edgeposition + 0.5f : -0.5f - m_edgeposition;
    engine::Vec3 p = o.localPosition();
    p.x = x;
    o.setLocalPosition(p);
    m_startpoint = x;
    m_sp.x = x;
  }
  if (m_effectid < 1 || m_effectid > 4) return;  // no recipe: the object stays still
  engine::TweenSequence seq = world().tweens().sequence(o.lifetime());
  switch (m_effectid) {
    case 1:
      seq.append(moveX(o, m_endpoint, m_movetime)).ease(m_ease);
      seq.append(moveX(o, m_startpoint, m_movetime)).ease(m_ease);
      break;
    case 2:
      seq.append(move(o, {m_ep.x, m_ep.y, 0}, m_movetime)).ease(m_ease);
      seq.append(move(o, {m_sp.x, m_sp.y, 0}, m_movetime)).ease(m_ease);
      break;
    case 3:
      seq.append(moveY(o, m_endpoint, m_movetime)).ease(m_ease);
      seq.append(moveY(o, m_startpoint, m_movetime)).ease(m_ease);
      break;
    case 4:
      // A conveyor: grows from its size at start, slides, vanishes; the repeat puts it back.
      // A repeat restores each tween's captured start only when that tween begins, so the
      // slide's start is restored first, at once: otherwise the part would grow again at the
      // far end and only then jump back.
      seq.append(moveX(o, o.localPosition().x, 0));
      seq.append(scale(o, 1, 0.4f)).ease(m_ease);
      seq.append(moveX(o, m_endpoint, m_movetime)).ease(m_ease);
      seq.append(scale(o, 0, 0));
      break;
  }
  m_mysequence = seq.loops(-1);
}

void MovingEffect::onDisable() { m_mysequence.kill(); }

}  // namespace game
