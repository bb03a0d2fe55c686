#pragma once
// The root of a UI tree. Everything below a Canvas is laid out in canvas units against a
// reference resolution (1080 x 1920 by default) and drawn after the world, in hierarchy order.
//
// Scaling (screen pixels per canvas unit):
// - FitReference (the default): scale = min(screenW / refW, screenH / refH). The whole reference
//   rectangle always fits on the screen, and the canvas grows in the other direction: a 9:16
//   phone shows exactly 1080 x 1920; a taller phone gets a taller canvas (1080 x 2340 on 9:19.5);
//   a 3:4 tablet a wider one (1440 x 1920 at 768 x 1024). Nothing anchored inside the reference
//   area is ever cut off, and corner-anchored elements stay in their corners.
// - BlendWidthHeight: the logarithmic blend of the two ratios, `heightWeight` 0 =
//   fit the width, 1 = fit the height (content may then leave the screen on one axis).
// Canvas coordinates have their origin at the bottom-left of the screen with y up; screen
// pixels have theirs at the top-left with y down.

#include "engine/scene/fields.h"
#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine::ui {

// How one canvas maps to the screen this frame.
struct CanvasSpace {
  float scale = 1;        // screen pixels per canvas unit
  Vec2 size;              // the canvas in canvas units
  float screenHeight = 0;  // pixels

  Vec2 toScreen(Vec2 canvasPoint) const { return {canvasPoint.x * scale, screenHeight - canvasPoint.y * scale}; }
  Vec2 toCanvas(Vec2 pixel) const { return {pixel.x / scale, (screenHeight - pixel.y) / scale}; }
};

class Canvas : public Script {
 public:
  enum class ScaleMode { FitReference = 0, BlendWidthHeight = 1 };

  Vec2 referenceResolution{1080, 1920};
  ScaleMode scaleMode = ScaleMode::FitReference;
  float heightWeight = 0.5f;  // BlendWidthHeight only
  int drawOrder = 0;             // canvases with higher values draw on top (and take touches first)

  CanvasSpace space(Vec2 screenSize) const;

  template <class F>
  void fields(F& f) {
    f("referenceResolution", referenceResolution);
    f("scaleMode", scaleMode);
    f("heightWeight", heightWeight);
    f("drawOrder", drawOrder);
  }
};

}  // namespace engine::ui
