#pragma once
// Orthographic camera. The object's position is the view's centre; `orthographicSize` is half
// the view's height in world units; the aspect is the screen's width / height.

#include "engine/scene/fields.h"
#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {

class Camera : public Script {
 public:
  float orthographicSize = 5;
  bool primary = false;  // the camera the world is drawn through (else the first enabled one)
  Color backgroundColor{0.1f, 0.1f, 0.15f, 1};

  float aspect() const;  // screen width / height
  // Viewport (0..1, origin bottom-left) to world, at the camera's z + depth.
  Vec3 viewportToWorld(Vec3 viewport) const;
  Vec3 worldToViewport(Vec3 world) const;
  // Screen pixels (origin top-left, y down) to world, and back.
  Vec3 screenToWorld(Vec2 pixel) const;
  Vec2 worldToScreen(Vec3 world) const;
  // World units to pixels at the current screen size.
  float pixelsPerUnit() const;

  // The first enabled camera marked primary (or the first enabled camera).
  static Camera* main();

  template <class F>
  void fields(F& f) {
    f("orthographicSize", orthographicSize);
    f("primary", primary);
    f("backgroundColor", backgroundColor);
  }
};

}  // namespace engine
