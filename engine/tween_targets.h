#pragma once
// Tweens on objects and components: thin wrappers over engine/tween.h that read and write the
// target through its accessors and die with it (a destroyed target kills its tweens).

#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/tween.h"

namespace engine::tween {

Tween moveX(GameObject& o, float x, float duration);  // local x
Tween moveY(GameObject& o, float y, float duration);  // local y
Tween move(GameObject& o, Vec3 p, float duration);    // local position
Tween rotateZ(GameObject& o, float degrees, float duration);  // shortest path
Tween scale(GameObject& o, float s, float duration);  // uniform
Tween fade(SpriteRenderer& s, float alpha, float duration);

// Played at once as one-item sequences watching the target.
TweenSequence play(GameObject& o, Tween t);
TweenSequence play(Behaviour& b, Tween t);

}  // namespace engine::tween
