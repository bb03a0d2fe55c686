#pragma once
// Spins one part of an obstacle every frame and runs one looping recipe, built once at the
// first frame, on a part it names:
//   1  m_obstacletorotate pulses: scale to 1.2 and back to 1
//   2  this object turns at once to a random whole angle in 0..359 (no sequence)
//   3  the same random turn, then m_obstacletoeffect pulses: scale to 1.7 and back to 1
//   4  m_obstacletoeffect's local x to m_endpoint and back to m_startpoint, eased
//   5  the same on the local y
//   6  m_obstacletoeffect turns to 360 degrees by the shortest way: an upright part stays
//      still, a tilted one swings back upright once per repeat
// Without m_obstacletoeffect no recipe runs at all, not even 1; the spin does not need it.
// The recipe's sequence is killed when the component is disabled or destroyed and is not
// rebuilt when it is enabled again. Times are seconds of scaled game time.

#include "engine/core/ref.h"
#include "engine/motion/ease_field.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class ObstacleEffects : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_obstacletorotate;  // spun every frame; recipe 1's target
  engine::Ref<engine::SceneObject> m_obstacletoeffect;  // target of recipes 3-6
  float m_rotationspeed = 120;  // degrees per second of scaled time
  int m_effectid = 0;
  float m_effecttime = 1;  // seconds per tween
  float m_startpoint = 0, m_endpoint = 0;  // recipes 4 and 5
  engine::Ease m_ease = engine::Ease::Linear;  // recipes 4 and 5
  engine::TweenSequence m_mysequence;

  void onStart() override;
  void onFrame() override;
  void onDisable() override;
  void onDestroy() override;

  template <class F>
  void fields(F& f) {
    f("m_obstacletorotate", m_obstacletorotate);
    f("m_obstacletoeffect", m_obstacletoeffect);
    f("m_rotationspeed", m_rotationspeed);
    f("m_effectid", m_effectid);
    f("m_effecttime", m_effecttime);
    f("m_startpoint", m_startpoint);
    f("m_endpoint", m_endpoint);
    f("m_ease", m_ease);
  }

 private:
  void turnToRandomAngle();
};

}  // namespace game
