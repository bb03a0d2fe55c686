#pragma once
// The primary camera draws into this element's rectangle: the camera's viewport follows the
// rectangle at every screen size. It is set when the element is created, so a camera that fits
// its view at its first frame fits it to the rectangle, and again late in every frame, before
// the frame is drawn. A scene keeps its play field below a HUD band this way: nothing the field
// shows is under the band. Disabled or gone, it leaves the camera's viewport as it last set it.

#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace engine::ui {

class CameraViewport : public Script {
 public:
  void onCreate() override { apply(); }
  void onLateFrame() override { apply(); }

  template <class F>
  void fields(F&) {}

 private:
  void apply();
};

}  // namespace engine::ui
