#pragma once
// Spins its object steadily about its z axis, starting 0.2 s of real time after its first
// frame (also while paused), at m_rotationspeed degrees per second of scaled time (so not at
// all while the time scale is 0). It never stops by itself; it stops with its object.

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/sequence.h"

namespace game {

class Rotator : public engine::Script {
 public:
  float m_rotationspeed = 120;  // degrees per second
  bool m_rotateafterinitilization = false;

  void onStart() override;
  void onFrame() override;

  template <class F>
  void fields(F& f) {
    f("m_rotationspeed", m_rotationspeed);
  }

 private:
  engine::Sequence startSpinningSoon();
};

}  // namespace game
