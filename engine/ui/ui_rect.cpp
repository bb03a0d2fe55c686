/*
 * Computes where a UI element lies by carrying a frame from the topmost canvas down to it. frameOf
 * climbs the parents to find that canvas, then calls UiRect::place once per level, each result
 * being the parent of the next. The UiRect getters run this anew on each call, so they follow
 * changes to parents and screen size at the cost of a climb.
 */
#include "engine/ui/ui_rect.h"

#include <cmath>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_walk.h"

namespace engine::ui {
namespace {

Vec2 rotateCcw(Vec2 p, float degrees) {
  if (degrees == 0) return p;
  const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

}  // namespace

// Scales about the pivot, then turns, then moves to the origin; unmap undoes these steps in
// reverse order, so the two must change together.
Vec2 UiFrame::map(Vec2 p) const { return origin + rotateCcw({p.x * scale.x, p.y * scale.y}, angle); }

bool UiFrame::unmap(Vec2 q, Vec2& out) const {
  if (scale.x == 0 || scale.y == 0) return false;
  const Vec2 r = rotateCcw(q - origin, -angle);
  out = {r.x / scale.x, r.y / scale.y};
  return true;
}

bool UiFrame::contains(Vec2 q) const {
  Vec2 p;
  if (!unmap(q, p)) return false;
  // The left and bottom edges count as inside, the right and top do not, so a point on the shared
  // edge of two touching elements hits only one.
  return p.x >= local.x && p.x < local.x + local.w && p.y >= local.y && p.y < local.y + local.h;
}

Rect UiFrame::screenRect(const CanvasSpace& space) const {
  const Vec2 c = space.toScreen(centre());
  const float w = local.w * std::fabs(scale.x) * space.scale, h = local.h * std::fabs(scale.y) * space.scale;
  return {c.x - w / 2, c.y - h / 2, w, h};
}

UiFrame UiRect::place(const UiFrame& parent, const SceneObject& child, const UiRect* rt) {
  UiFrame f = parent;
  if (rt) {
    const Rect& p = parent.local;
    const Vec2 a0{p.x + p.w * rt->anchorMin.x, p.y + p.h * rt->anchorMin.y};
    const Vec2 a1{p.x + p.w * rt->anchorMax.x, p.y + p.h * rt->anchorMax.y};
    // With a parent of 800 by 600 at (0, 0), both anchors and the pivot at (1, 1), size (100, 50)
    // and position (-10, -10), the pivot lands at (790, 590) and the element spans 690 to 790
    // across and 540 to 590 up.
    const Vec2 size = (a1 - a0) + rt->size;
    const Vec2 pivotAt{lerp(a0.x, a1.x, rt->pivot.x) + rt->position.x,
                       lerp(a0.y, a1.y, rt->pivot.y) + rt->position.y};
    f.origin = parent.map(pivotAt);
    f.local = {-size.x * rt->pivot.x, -size.y * rt->pivot.y, size.x, size.y};
  } else {
    // No rectangle of its own: the parent's, re-expressed about the same pivot.
    f.origin = parent.origin;
  }
  // Angles add and scales multiply per axis, so a turned child of an unevenly scaled parent is
  // never sheared.
  f.angle = parent.angle + child.localRotation();
  const Vec2 s = child.localScale();
  f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
  return f;
}

bool frameOf(const SceneObject& obj, Vec2 screen, UiFrame& frame, CanvasSpace& space) {
  // The chain from the topmost canvas down to the object (a nested canvas is a plain node).
  std::vector<const SceneObject*> chain;
  const SceneObject* root = nullptr;
  for (const SceneObject* o = &obj; o; o = o->parent()) {
    chain.push_back(o);
    // Overwritten at each canvas met on the way up, so the topmost one wins.
    if (o->find<Canvas>()) root = o;
  }
  if (!root) return false;
  while (chain.back() != root) chain.pop_back();
  space = root->find<Canvas>()->space(screen);
  frame = canvasFrame(space);
  // Starts just below the canvas, whose own frame is already set; for the canvas object itself the
  // loop does not run.
  for (size_t i = chain.size() - 1; i-- > 0;)
    frame = UiRect::place(frame, *chain[i], chain[i]->find<UiRect>());
  return true;
}

UiFrame UiRect::frame() const {
  UiFrame f;
  CanvasSpace s;
  if (!frameOf(object(), world().screenSize(), f, s)) return UiFrame{};
  return f;
}

Rect UiRect::rect() const {
  const UiFrame f = frame();
  const Vec2 c = f.centre();
  return {c.x - f.local.w / 2, c.y - f.local.h / 2, f.local.w, f.local.h};
}

Rect UiRect::screenRect() const {
  UiFrame f;
  CanvasSpace s;
  if (!frameOf(object(), world().screenSize(), f, s)) return Rect{};
  return f.screenRect(s);
}

}  // namespace engine::ui
