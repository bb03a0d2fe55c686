#pragma once
// The rectangle of a UI element, placed against its parent's rectangle.
//
// Anchor maths (canvas units, y up): anchorMin and anchorMax pick two points of the parent's
// rectangle (0..1 on each axis). The element's size is the distance between them plus
// size; its pivot (0..1 of its own rectangle) sits at the point between the anchors
// picked by the pivot, moved by position. So anchors 0..1 with size 0 fill the
// parent, and anchors at (1, 1) keep a fixed-size element in the top-right corner.
//
// The object's transform adds its z rotation and its scale about the pivot (children turn and
// grow with it: pop-ups open with a scale tween). Its local position is NOT used under a
// canvas: position is the position. An object under a canvas without a UiRect
// takes its parent's rectangle.

#include "engine/scene/fields.h"
#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine::ui {

struct CanvasSpace;

// Where an element is this frame: local rectangle -> canvas units.
struct UiFrame {
  Vec2 origin;       // the pivot, in canvas units
  float angle = 0;   // degrees counter-clockwise, from the object and its parents
  Vec2 scale{1, 1};  // from the object and its parents
  Rect local;        // the element's rectangle around its pivot, in its own units (x, y = bottom-left)

  Vec2 map(Vec2 local) const;  // a point of the element's own space to canvas units
  // The canvas point in the element's own space; false when the element is scaled to nothing.
  bool unmap(Vec2 canvasPoint, Vec2& local) const;
  bool contains(Vec2 canvasPoint) const;
  Vec2 centre() const { return map({local.x + local.w / 2, local.y + local.h / 2}); }
  // The scaled (unrotated) rectangle in screen pixels, centred where the element's centre is.
  Rect screenRect(const CanvasSpace& space) const;
};

class UiRect : public Script {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;
  Vec2 size{100, 100};

  // The frame of a child of `parent` that carries this rectangle (or none: nullptr).
  static UiFrame place(const UiFrame& parent, const SceneObject& child, const UiRect* rt);

  // Computed from the canvas down, at the world's current screen size. Outside a
  // canvas: an empty frame / rectangle.
  UiFrame frame() const;
  Rect rect() const;        // in canvas units, axis-aligned, scale and rotation left out
  Rect screenRect() const;  // pixels, y down; scale included, rotation left out

  template <class F>
  void fields(F& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("position", position);
    f("size", size);
  }
};

// The frame of any object below a canvas, and that canvas's space at `screen`; false when the
// object is under no canvas.
bool frameOf(const SceneObject& obj, Vec2 screen, UiFrame& frame, CanvasSpace& space);

}  // namespace engine::ui
