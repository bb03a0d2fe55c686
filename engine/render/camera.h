#pragma once
// Orthographic camera. The object's position is the view's centre; `orthographicSize` is half
// the view's height in world units; the view is drawn into the camera's viewport, a part of the
// screen (all of it unless told otherwise), and the aspect is the viewport's width / height. The
// world is drawn through the primary camera (the first enabled one marked `primary`, else the
// first enabled one).

#include "engine/core/math.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace engine {

class World;

// One camera's mapping between world units and the pixels of a screen of a given size
// (origin top-left, y down). The camera's own conversions and the drawing both use it.
struct CameraView {
  Vec2 centre;               // world point at the middle of the viewport
  float pixelsPerUnit = 1;   // viewport height / view height
  Vec2 screen;               // pixels
  Rect viewport;             // where the view is drawn, in screen pixels; empty: the whole screen

  Vec2 middle() const {
    if (viewport.w > 0 && viewport.h > 0) return {viewport.x + viewport.w / 2, viewport.y + viewport.h / 2};
    return {screen.x / 2, screen.y / 2};
  }
  Vec2 toScreen(Vec3 world) const {
    const Vec2 m = middle();
    return {(world.x - centre.x) * pixelsPerUnit + m.x, m.y - (world.y - centre.y) * pixelsPerUnit};
  }
  Vec2 toWorld(Vec2 pixel) const {
    const Vec2 m = middle();
    return {centre.x + (pixel.x - m.x) / pixelsPerUnit, centre.y + (m.y - pixel.y) / pixelsPerUnit};
  }
};

// A viewport given as a part of the screen (0..1, origin bottom-left) in pixels of a screen of
// `screen` size (origin top-left, y down); one that is empty or outside is the whole screen.
Rect viewportPixels(const Rect& normalized, Vec2 screen);

class Camera : public Script {
 public:
  float orthographicSize = 5;
  bool primary = false;  // the camera the world is drawn through (else the first enabled one)
  Color backgroundColor{0.1f, 0.1f, 0.15f, 1};
  // The bands a window wider than the play area shows beside it fade through these, top to
  // bottom (the colours the scene's sky has at the view's top, middle and bottom, say);
  // fewer than two: the bands are the background colour.
  std::vector<Color> bandColors;
  // The part of the screen the view is drawn into (0..1, origin bottom-left): all of it by
  // default. The aspect, the viewport conversions and the view's scale follow it. Drawing is not
  // cut at its edges: what the camera sees beyond them is drawn at the same scale, for whatever
  // covers it (a HUD band) or shows it. Not scene data: a CameraViewport sets it.
  Rect viewport{0, 0, 1, 1};
  // World units the drawing of the view is moved by, not the camera: a shake that what follows
  // or reads the camera (its position, view() and the conversions) never sees. Zero when still.
  Vec2 shake;

  // The view at `screen` pixels, and at the world's current screen size.
  CameraView view(Vec2 screen) const;
  CameraView view() const;

  float aspect() const;  // the viewport's width / height
  // Viewport (0..1 of the camera's viewport, origin bottom-left) to world, at the camera's
  // z + depth (viewport.z).
  Vec3 viewportToWorld(Vec3 viewport) const;
  Vec3 worldToViewport(Vec3 world) const;
  // Screen pixels (origin top-left, y down) to world, and back.
  Vec3 screenToWorld(Vec2 pixel) const;
  Vec2 worldToScreen(Vec3 world) const { return view().toScreen(world); }
  // World units to pixels at the current screen size.
  float pixelsPerUnit() const { return view().pixelsPerUnit; }

  // The camera `world` is drawn through; nullptr when there is no enabled camera.
  static Camera* findPrimary(const World& world);

  template <class F>
  void fields(F& f) {
    f("orthographicSize", orthographicSize);
    f("primary", primary);
    f("backgroundColor", backgroundColor);
    f("bandColors", bandColors);
  }
};

}  // namespace engine
