#pragma once
// A layer of sky decoration (clouds) that moves past at its own speed: it follows m_follow of
// the camera's climb (0: fixed in the world like the course, 1: fixed on the screen), so a far
// layer drifts by slowly and a near one faster. Its children wrap round a band m_span high
// centred on the view, so the layer never runs out however high the climb goes; each keeps the
// x and the place in the band the scene gives it.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class ParallaxLayer : public engine::Script {
 public:
  engine::Ref<engine::Camera> m_camera;
  float m_follow = 0.5f;
  float m_span = 14;  // world units, taller than the view

  template <class F>
  void fields(F& f) {
    f("m_camera", m_camera);
    f("m_follow", m_follow);
    f("m_span", m_span);
  }

  void onCreate() override;     // remembers where the scene puts each child
  void onLateFrame() override;  // places them for this frame's view

 private:
  std::vector<engine::Vec3> m_places;
};

}  // namespace game
