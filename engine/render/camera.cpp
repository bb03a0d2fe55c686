#include "engine/render/camera.h"

#include "engine/scene/world.h"

namespace engine {

CameraView Camera::view(Vec2 screen) const {
  const Vec3 c = object().position();
  const float ortho = orthographicSize > 0 ? orthographicSize : 1;
  return {{c.x, c.y}, screen.y / (2 * ortho), screen};
}

CameraView Camera::view() const { return view(world().screenSize()); }

float Camera::aspect() const {
  const Vec2 s = world().screenSize();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

Vec3 Camera::viewportToWorld(Vec3 v) const {
  const CameraView cv = view();
  const Vec2 w = cv.toWorld({v.x * cv.screen.x, (1 - v.y) * cv.screen.y});
  return {w.x, w.y, object().position().z + v.z};
}

Vec3 Camera::worldToViewport(Vec3 w) const {
  const CameraView cv = view();
  const Vec2 p = cv.toScreen(w);
  return {p.x / cv.screen.x, 1 - p.y / cv.screen.y, w.z - object().position().z};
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
