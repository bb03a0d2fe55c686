#pragma once
// Places the left, right and bottom edge colliders at the borders of the view, once, at its
// start. It must start after the CameraController has fitted the view (put it after the camera
// in the scene). The edges keep their places relative to whatever carries them: in our scenes
// they are children of the camera and travel with it.

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/core/ref.h"

namespace game {

class Borderdetecor : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_leftcolider;
  engine::Ref<engine::SceneObject> m_rightcolider;
  engine::Ref<engine::SceneObject> m_bottomcolider;  // tagged "bottom"

  void _DetectBoarder();
  void onStart() override { _DetectBoarder(); }

  template <class F>
  void fields(F& f) {
    f("m_leftcolider", m_leftcolider);
    f("m_rightcolider", m_rightcolider);
    f("m_bottomcolider", m_bottomcolider);
  }
};

}  // namespace game
