#pragma once
// The motion switch beside the sound switch: it turns the screen's shake off for a player who
// wants less motion (VariableNames::m_reducedmotion: 1 less motion, absent or 0 full). It shows
// the saved state at its first frame; a press flips it and writes it to disk at once. Bound,
// like the sound switch, by sitting beside a Button.

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class MotionButton : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_on;   // shown while motion is full
  engine::Ref<engine::SceneObject> m_off;  // shown while it is turned down

  template <class F>
  void fields(F& f) {
    f("m_on", m_on);
    f("m_off", m_off);
  }

  void onCreate() override;  // binds the press to the Button on this object
  void onStart() override;   // shows the saved state

  void _OnPressMotionButton();

 private:
  void showFaces();
};

}  // namespace game
