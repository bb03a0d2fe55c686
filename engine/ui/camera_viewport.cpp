/*
 * Stores this element's screen rectangle, as fractions of the screen, in the primary camera's
 * viewport.
 */
#include "engine/ui/camera_viewport.h"

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

void CameraViewport::apply() {
  Camera* camera = Camera::findPrimary(world());
  const UiRect* rect = find<UiRect>();
  const Vec2 screen = world().screenSize();
  if (!camera || !rect || !(screen.x > 0 && screen.y > 0)) return;
  const Rect r = rect->screenRect();  // y down
  // Flips y: top 100 and height 900 on a 1000-pixel screen give 0.
  camera->viewport = {r.x / screen.x, 1 - (r.y + r.h) / screen.y, r.w / screen.x, r.h / screen.y};
}

}  // namespace engine::ui
