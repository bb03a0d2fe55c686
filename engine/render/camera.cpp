#include "engine/render/camera.h"

#include "engine/screen.h"
#include "engine/scene/world.h"

namespace engine {

float Camera::aspect() const {
  const Vec2 s = Screen::size();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

Vec3 Camera::viewportToWorld(Vec3 v) const {
  const Vec3 c = object().position();
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  return {c.x + (v.x * 2 - 1) * halfW, c.y + (v.y * 2 - 1) * halfH, c.z + v.z};
}

Vec3 Camera::worldToViewport(Vec3 w) const {
  const Vec3 c = object().position();
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  return {(w.x - c.x) / (2 * halfW) + 0.5f, (w.y - c.y) / (2 * halfH) + 0.5f, w.z - c.z};
}

Vec3 Camera::screenToWorld(Vec2 pixel) const {
  const Vec2 s = Screen::size();
  return viewportToWorld({pixel.x / s.x, 1 - pixel.y / s.y, 0});
}

Vec2 Camera::worldToScreen(Vec3 w) const {
  const Vec2 s = Screen::size();
  const Vec3 v = worldToViewport(w);
  return {v.x * s.x, (1 - v.y) * s.y};
}

float Camera::pixelsPerUnit() const { return Screen::height() / (2 * orthographicSize); }

namespace {
// Walks the active hierarchy below `o` in order: returns the first enabled camera tagged
// marked primary, and keeps the first enabled camera of any tag in `first`. No list is built:
// the game asks for the main camera every frame.
Camera* findPrimaryCamera(const SceneObject& o, Camera*& first) {
  if (!o.isActiveInTree()) return nullptr;
  for (auto& c : o.components())
    if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled()) {
      if (cam->primary) return cam;
      if (!first) first = cam;
    }
  for (const SceneObject* child : o.children())
    if (Camera* tagged = findPrimaryCamera(*child, first)) return tagged;
  return nullptr;
}
}  // namespace

Camera* Camera::main() {
  Camera* first = nullptr;
  for (SceneObject* r : engine::world().roots())
    if (Camera* tagged = findPrimaryCamera(*r, first)) return tagged;
  return first;
}

}  // namespace engine
