#pragma once
// The main camera's script: fits the view to the screen so that every device sees the same
// course width (the half-width equals the camera's initial orthographic size), climbs after the
// followed character and never descends, and hands the play field's half-width to GameManager.

#include "engine/scene/fields.h"
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
}

namespace game {

class CameraController : public engine::Script {
 public:
  static engine::Ref<CameraController> Instance;
  float smoothing = 0;  // follow speed factor (per second of smoothed frame time)
  engine::Ref<engine::SceneObject> m_player;  // followed object; set by GameManager._GenratePlayer
  engine::Vec3 m_offset;  // added to the follow target
  // The camera follows only while the character is above the camera's y minus this value.
  // With m_offset.y >= m_yoffset the camera can never move down.
  float m_yoffset = 0;
  float DefaultWidth = 0, DefaultHeight = 0;  // the orthographic size before fitting
  float m_screenEdgePoint = 0;  // half-width of the view after fitting, world units

  engine::Vec3 CameraPos() const { return m_cameraPos; }

  void _CameraFollow();

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  template <class F>
  void fields(F& f) {
    f("smoothing", smoothing);
    f("m_offset", m_offset);
    f("m_yoffset", m_yoffset);
  }

 private:
  bool MaintainWidth = true;  // fit the width; never changed
  engine::Vec3 m_cameraPos;
};

}  // namespace game
