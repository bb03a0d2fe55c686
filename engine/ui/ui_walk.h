#pragma once
// Walking a canvas: every active object below it, parents before children (painter's order:
// a later object is drawn over an earlier one), with its frame and the state its enclosing
// panels give it. Drawing and hit testing both walk this way, so what is seen is what is hit.

#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

// The frame of a canvas object itself: the whole canvas, pivot at its bottom-left.
inline UiFrame canvasFrame(const CanvasSpace& space) {
  UiFrame f;
  f.local = {0, 0, space.size.x, space.size.y};
  return f;
}

// What one object carries for the UI (the first of each kind), and the state it inherits.
struct UiNode {
  SceneObject* object = nullptr;
  UiRect* rect = nullptr;
  Panel* panel = nullptr;  // enabled only
  Image* image = nullptr;  // enabled only
  Label* label = nullptr;  // enabled only
  Button* button = nullptr;  // enabled only
  UiFrame frame;
  float alpha = 1;             // product of the enclosing panels' alpha (its own included)
  bool interactable = true;    // every enclosing panel is interactable
  bool blocksTouches = true;  // every enclosing panel blocks touches
};

namespace detail {

inline void readParts(SceneObject& o, UiNode& n) {
  n.object = &o;
  n.rect = nullptr;
  n.panel = nullptr;
  n.image = nullptr;
  n.label = nullptr;
  n.button = nullptr;
  for (auto& c : o.components()) {
    Script* b = c.get();
    if (!n.rect) {
      if (auto* r = dynamic_cast<UiRect*>(b)) {  // a rectangle counts even when disabled
        n.rect = r;
        continue;
      }
    }
    if (!b->enabled()) continue;
    if (!n.image)
      if (auto* i = dynamic_cast<Image*>(b)) {
        n.image = i;
        continue;
      }
    if (!n.label)
      if (auto* l = dynamic_cast<Label*>(b)) {
        n.label = l;
        continue;
      }
    if (!n.button)
      if (auto* bt = dynamic_cast<Button*>(b)) {
        n.button = bt;
        continue;
      }
    if (!n.panel)
      if (auto* p = dynamic_cast<Panel*>(b)) n.panel = p;
  }
  if (n.panel) {
    n.alpha *= n.panel->alpha;
    n.interactable = n.interactable && n.panel->interactable;
    n.blocksTouches = n.blocksTouches && n.panel->blocksTouches;
  }
}

template <class Visit>
void walkChildren(const UiNode& parent, Visit& visit) {
  for (SceneObject* child : parent.object->children()) {
    if (!child->isActiveInTree()) continue;
    UiNode n;
    n.alpha = parent.alpha;
    n.interactable = parent.interactable;
    n.blocksTouches = parent.blocksTouches;
    readParts(*child, n);
    n.frame = UiRect::place(parent.frame, *child, n.rect);
    if (visit(static_cast<const UiNode&>(n))) walkChildren(n, visit);
  }
}

}  // namespace detail

// Calls visit(const UiNode&) for the canvas's object and every active object below it;
// when visit returns false, the objects below that node are skipped.
template <class Visit>
void walkCanvas(Canvas& canvas, const CanvasSpace& space, Visit&& visit) {
  if (!canvas.isRunning()) return;
  UiNode root;
  detail::readParts(canvas.object(), root);
  root.frame = canvasFrame(space);
  if (visit(static_cast<const UiNode&>(root))) detail::walkChildren(root, visit);
}

}  // namespace engine::ui
