#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

CanvasSpace Canvas::space(Vec2 screen) const {
  CanvasSpace s;
  s.screenHeight = screen.y;
  const float rw = referenceResolution.x > 0 ? referenceResolution.x : 1080;
  const float rh = referenceResolution.y > 0 ? referenceResolution.y : 1920;
  const float sx = screen.x / rw, sy = screen.y / rh;
  if (scaleMode == ScaleMode::BlendWidthHeight && sx > 0 && sy > 0) {
    // Blending in log space makes 0.5 treat "twice as wide" and "half as tall" alike.
    const float m = clamp01(heightWeight);
    s.scale = std::exp2(lerp(std::log2(sx), std::log2(sy), m));
  } else {
    s.scale = std::min(sx, sy);
  }
  if (!(s.scale > 0)) s.scale = 1;  // a zero-sized window: keep the maths finite
  s.size = {screen.x / s.scale, screen.y / s.scale};
  return s;
}

}  // namespace engine::ui
