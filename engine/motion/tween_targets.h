#pragma once
// Tweens on objects and components: thin wrappers over engine/motion/tween.h that read and
// write the target through its accessors and die with it (a destroyed target kills its tweens).
// Tweens of a module's own components live beside them (sprite fades in render/sprite.h, the
// UI's in ui/ui_tweens.h), built with floatOf.

#include "engine/motion/tween.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine::tween {

Tween moveX(SceneObject& o, float x, float duration);  // local x
Tween moveY(SceneObject& o, float y, float duration);  // local y
Tween move(SceneObject& o, Vec3 p, float duration);    // local position
Tween rotateZ(SceneObject& o, float degrees, float duration);  // shortest path
Tween scale(SceneObject& o, float s, float duration);  // uniform

// A float of a component, reached through a pointer that the component's lifetime guards.
// `at` gives the float's place in the component: [](Sprite& s) -> float& { return s.color.a; }
template <class T, class At>
Tween floatOf(T& target, At at, float to, float duration) {
  T* p = &target;
  return Tween::floatTo([p, at] { return at(*p); }, [p, at](float v) { at(*p) = v; }, to, duration)
      .watch(target.lifetime());
}

// Played at once, in the object's world, as one-item sequences watching the target.
TweenSequence play(SceneObject& o, Tween t);
TweenSequence play(Script& s, Tween t);

}  // namespace engine::tween
