#pragma once
// Starts a run in the development play scene: it stands in for the menu's run start until the
// screens exist. At its start it writes the power-up store's starting set if the store has
// never run (so pickups last their 4 seconds), enables the course placed in the scene (after the camera has
// measured the play field, so side-pinned parts find the edges), spawns the character at the
// origin and enables its input; when the character has been gone (dead or past the finish
// line) for `m_restartdelay` seconds of real time, it reloads the scene for the next run.
// Put it after the camera in the scene: scripts start in the order they were created.

#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/core/ref.h"

namespace game {

class PlaySceneStarter : public engine::Script {
 public:
  std::vector<engine::Ref<engine::SceneObject>> m_course;  // inactive in the scene file
  float m_restartdelay = 2;  // seconds; 0 or less: never reload

  void onStart() override;
  void onFrame() override;

  template <class F>
  void fields(F& f) {
    f("m_course", m_course);
    f("m_restartdelay", m_restartdelay);
  }

 private:
  float m_goneFor = 0;
};

}  // namespace game
