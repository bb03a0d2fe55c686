/*
 * Fades a sprite by giving floatOf an accessor that reaches its color.a directly.
 */
#include "engine/render/sprite.h"

#include "engine/motion/tween_targets.h"

namespace engine::tween {

Tween fade(Sprite& sprite, float alpha, float duration) {
  return floatOf(sprite, [](Sprite& s) -> float& { return s.color.a; }, alpha, duration);
}

}  // namespace engine::tween
