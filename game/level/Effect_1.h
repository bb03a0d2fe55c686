#pragma once
// Slides a part sideways at a steady speed and wraps it round a 6-unit strip: each frame the
// part first wraps (moving right: past x 3 it goes to x -3; with m_reverse, for a negative
// speed: past x -3 it goes to x 3), then moves by speed x frame time. Local coordinates; the
// part's local z becomes 0. m_reverse picks the wrap only; the speed's sign sets the direction.

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class Effect_1 : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_transformtomove;
  float m_speed = 1;  // units per second of scaled time, may be negative
  bool m_reverse = false;

  void onFrame() override;

  template <class F>
  void fields(F& f) {
    f("m_transformtomove", m_transformtomove);
    f("m_speed", m_speed);
    f("m_reverse", m_reverse);
  }
};

}  // namespace game
