/*
 * Builds tweens that move, turn or scale a scene object through a raw pointer, each watching the
 * object's lifetime so its sequence is killed before a getter or setter uses a dangling pointer.
 */
#include "engine/motion/tween_targets.h"

namespace engine::tween {

namespace {
// One axis of the local position (0 = x, 1 = y).
Tween moveAxis(SceneObject& o, int axis, float value, float duration) {
  SceneObject* p = &o;
  return Tween::floatTo([p, axis] { return axis == 0 ? p->localPosition().x : p->localPosition().y; },
                        [p, axis](float v) {
                          // Read afresh on each set, so the other axes keep changes made
                          // meanwhile, as when moveX and moveY run together.
                          Vec3 l = p->localPosition();
                          (axis == 0 ? l.x : l.y) = v;
                          p->setLocalPosition(l);
                        },
                        value, duration)
      .watch(o.lifetime());
}
}  // namespace

Tween moveX(SceneObject& o, float x, float duration) { return moveAxis(o, 0, x, duration); }
Tween moveY(SceneObject& o, float y, float duration) { return moveAxis(o, 1, y, duration); }

Tween move(SceneObject& o, Vec3 target, float duration) {
  SceneObject* p = &o;
  return Tween::vec3To([p] { return p->localPosition(); }, [p](Vec3 v) { p->setLocalPosition(v); }, target,
                       duration)
      .watch(o.lifetime());
}

// Takes the shorter way: from 10 to 350 the turn is -20, so the last value set is -10.
Tween rotateZ(SceneObject& o, float degrees, float duration) {
  SceneObject* p = &o;
  return Tween::angleTo([p] { return p->localRotation(); }, [p](float v) { p->setLocalRotation(v); }, degrees,
                        duration)
      .watch(o.lifetime());
}

// The start value comes from the x scale alone.
Tween scale(SceneObject& o, float s, float duration) {
  SceneObject* p = &o;
  return Tween::floatTo([p] { return p->localScale().x; }, [p](float v) { p->setLocalScale(v); }, s, duration)
      .watch(o.lifetime());
}

TweenSequence play(SceneObject& o, Tween t) { return o.world().tweens().play(std::move(t), o.lifetime()); }
// Watches the script besides the tween's own token, so the sequence ends when either expires.
TweenSequence play(Script& s, Tween t) { return s.world().tweens().play(std::move(t), s.lifetime()); }

}  // namespace engine::tween
