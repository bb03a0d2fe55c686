#include "engine/render/camera.h"

#include "engine/scene/world.h"

namespace engine {

Rect viewportPixels(const Rect& v, Vec2 screen) {
  const float x0 = clamp01(v.x), y0 = clamp01(v.y), x1 = clamp01(v.x + v.w), y1 = clamp01(v.y + v.h);
  if (!(x1 > x0 && y1 > y0)) return {0, 0, screen.x, screen.y};
  return {x0 * screen.x, (1 - y1) * screen.y, (x1 - x0) * screen.x, (y1 - y0) * screen.y};
}

CameraView Camera::view(Vec2 screen) const {
  const Vec3 c = object().position();
  const float ortho = orthographicSize > 0 ? orthographicSize : 1;
  const Rect vp = viewportPixels(viewport, screen);
  return {{c.x, c.y}, vp.h / (2 * ortho), screen, vp};
}

CameraView Camera::view() const { return view(world().screenSize()); }

float Camera::aspect() const {
  const Rect vp = viewportPixels(viewport, world().screenSize());
  return vp.h > 0 ? vp.w / vp.h : 1.0f;
}

Vec3 Camera::viewportToWorld(Vec3 v) const {
  const CameraView cv = view();
  const Rect& vp = cv.viewport;
  const Vec2 w = cv.toWorld({vp.x + v.x * vp.w, vp.y + (1 - v.y) * vp.h});
  return {w.x, w.y, object().position().z + v.z};
}

Vec3 Camera::worldToViewport(Vec3 w) const {
  const CameraView cv = view();
  const Rect& vp = cv.viewport;
  const Vec2 p = cv.toScreen(w);
  return {(p.x - vp.x) / vp.w, 1 - (p.y - vp.y) / vp.h, w.z - object().position().z};
}

Vec3 Camera::screenToWorld(Vec2 pixel) const {
  const Vec2 w = view().toWorld(pixel);
  return {w.x, w.y, object().position().z};
}

namespace {
// Walks the active hierarchy below `o` in order: returns the first enabled camera marked
// primary, and keeps the first enabled camera of any kind in `first`. No list is built: the
// game asks for the primary camera every frame.
Camera* findPrimaryBelow(const SceneObject& o, Camera*& first) {
  if (!o.isActiveInTree()) return nullptr;
  for (auto& c : o.components())
    if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled()) {
      if (cam->primary) return cam;
      if (!first) first = cam;
    }
  for (const SceneObject* child : o.children())
    if (Camera* marked = findPrimaryBelow(*child, first)) return marked;
  return nullptr;
}
}  // namespace

Camera* Camera::findPrimary(const World& world) {
  Camera* first = nullptr;
  for (SceneObject* r : world.roots())
    if (Camera* marked = findPrimaryBelow(*r, first)) return marked;
  return first;
}

}  // namespace engine
