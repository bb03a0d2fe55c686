#pragma once
// A sprite drawn in the world at its object's position, rotation and scale. `size` is the
// sprite's size in world units at scale 1; drawing order is by drawOrder (then creation).

#include "engine/scene/fields.h"
#include "engine/core/math.h"
#include "engine/motion/tween.h"
#include "engine/scene/object.h"

namespace engine {

class Sprite : public Script {
 public:
  SpriteRef sprite;
  Color color;  // tint; color.a is the opacity that fades animate
  Vec2 size{1, 1};
  int drawOrder = 0;
  bool flipX = false;

  template <class F>
  void fields(F& f) {
    f("sprite", sprite);
    f("color", color);
    f("size", size);
    f("drawOrder", drawOrder);
    f("flipX", flipX);
  }
};

// Simple world-space shapes for effects (rings, sparks, confetti): a filled circle of
// `size.x` diameter, a rounded rectangle of `size` with `cornerRadius`, or a line of length
// size.x and width size.y along the object's x axis.
class Shape : public Script {
 public:
  enum class Kind { Circle, RoundedRect, Line };
  Kind kind = Kind::Circle;
  Color color;
  Vec2 size{1, 1};
  float cornerRadius = 0;
  int drawOrder = 0;

  template <class F>
  void fields(F& f) {
    f("kind", kind);
    f("color", color);
    f("size", size);
    f("cornerRadius", cornerRadius);
    f("drawOrder", drawOrder);
  }
};

namespace tween {
// The sprite's opacity (color.a), over seconds of scaled time.
Tween fade(Sprite& sprite, float alpha, float duration);
}  // namespace tween

}  // namespace engine
