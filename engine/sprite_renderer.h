#pragma once
// A sprite drawn in the world at its object's position, rotation and scale. `size` is the
// sprite's size in world units at scale 1; drawing order is by sortingOrder (then creation).

#include "engine/fields.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class SpriteRenderer : public Behaviour {
 public:
  SpriteRef sprite;
  Color color;  // tint; color.a is the opacity that fades animate
  Vec2 size{1, 1};
  int sortingOrder = 0;
  bool flipX = false;

  template <class F>
  void fields(F& f) {
    f("sprite", sprite);
    f("color", color);
    f("size", size);
    f("sortingOrder", sortingOrder);
    f("flipX", flipX);
  }
};

// Simple world-space shapes for effects (rings, sparks, confetti): a filled circle of
// `size.x` diameter, a rounded rectangle of `size` with `cornerRadius`, or a line of length
// size.x and width size.y along the object's x axis.
class ShapeRenderer : public Behaviour {
 public:
  enum class Kind { Circle, RoundedRect, Line };
  Kind kind = Kind::Circle;
  Color color;
  Vec2 size{1, 1};
  float cornerRadius = 0;
  int sortingOrder = 0;

  template <class F>
  void fields(F& f) {
    f("kind", kind);
    f("color", color);
    f("size", size);
    f("cornerRadius", cornerRadius);
    f("sortingOrder", sortingOrder);
  }
};

}  // namespace engine
