#pragma once
// Runs a part along the diagonal y = x of its parent and starts it over: each frame, past
// local x 4 the part goes to (-3, 0); then both its local x and y become x + speed x frame time.
// So it travels from about (-3, -3) to (4, 4); its own y is never kept.

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class Effect_2 : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_transformtomove;
  float m_speed = 1;  // units per second of scaled time

  void onFrame() override;

  template <class F>
  void fields(F& f) {
    f("m_transformtomove", m_transformtomove);
    f("m_speed", m_speed);
  }
};

}  // namespace game
