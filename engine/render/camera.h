#pragma once
// Orthographic camera. The object's position is the view's centre; `orthographicSize` is half
// the view's height in world units; the aspect is the screen's width / height. The world is
// drawn through the primary camera (the first enabled one marked `primary`, else the first
// enabled one).

#include "engine/core/math.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace engine {

class World;

// One camera's mapping between world units and the pixels of a screen of a given size
// (origin top-left, y down). The camera's own conversions and the drawing both use it.
struct CameraView {
  Vec2 centre;               // world point at the middle of the screen
  float pixelsPerUnit = 1;   // screen height / view height
  Vec2 screen;               // pixels

  Vec2 toScreen(Vec3 world) const {
    return {(world.x - centre.x) * pixelsPerUnit + screen.x / 2, screen.y / 2 - (world.y - centre.y) * pixelsPerUnit};
  }
  Vec2 toWorld(Vec2 pixel) const {
    return {centre.x + (pixel.x - screen.x / 2) / pixelsPerUnit, centre.y + (screen.y / 2 - pixel.y) / pixelsPerUnit};
  }
};

class Camera : public Script {
 public:
  float orthographicSize = 5;
  bool primary = false;  // the camera the world is drawn through (else the first enabled one)
  Color backgroundColor{0.1f, 0.1f, 0.15f, 1};
  // The bands a window wider than the play area shows beside it fade through these, top to
  // bottom (the colours the scene's sky has at the view's top, middle and bottom, say);
  // fewer than two: the bands are the background colour.
  std::vector<Color> bandColors;
  // World units the drawing of the view is moved by, not the camera: a shake that what follows
  // or reads the camera (its position, view() and the conversions) never sees. Zero when still.
  Vec2 shake;

  // The view at `screen` pixels, and at the world's current screen size.
  CameraView view(Vec2 screen) const;
  CameraView view() const;

  float aspect() const;  // screen width / height
  // Viewport (0..1, origin bottom-left) to world, at the camera's z + depth (viewport.z).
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
