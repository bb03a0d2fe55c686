#pragma once
// Tweens on objects and components: thin wrappers over engine/tween.h that read and write the
// target through its accessors and die with it (a destroyed target kills its tweens).

#include "engine/scene/object.h"
#include "engine/render/sprite.h"
#include "engine/motion/tween.h"

namespace engine::tween {

Tween moveX(SceneObject& o, float x, float duration);  // local x
Tween moveY(SceneObject& o, float y, float duration);  // local y
Tween move(SceneObject& o, Vec3 p, float duration);    // local position
Tween rotateZ(SceneObject& o, float degrees, float duration);  // shortest path
Tween scale(SceneObject& o, float s, float duration);  // uniform
Tween fade(Sprite& s, float alpha, float duration);

// Played at once as one-item sequences watching the target.
TweenSequence play(SceneObject& o, Tween t);
TweenSequence play(Script& b, Tween t);

}  // namespace engine::tween
