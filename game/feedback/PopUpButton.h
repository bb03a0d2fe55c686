#pragma once
// Makes the Button on its object a toggle for a small pop-up panel: a press opens the panel,
// growing it to scale 1 over 0.3 s (scaled time); a second press closes it at once; an open
// panel closes by itself 3 s of real time after the press that opened it (also while the game
// is paused). A closed panel is left at scale 0, so the next opening grows from nothing.
// Hiding the button (its screen going away) always closes the panel. A panel already showing
// when the scene starts was not opened by this button: a press then does nothing.

#include "engine/core/ref.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/sequence.h"

namespace game {

class PopUpButton : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_popup;
  engine::SequenceHandle m_temp;  // the auto-close while the panel is open by a press

  static constexpr float kOpenSeconds = 0.3f;
  static constexpr float kShownSeconds = 3;  // real time

  template <class F>
  void fields(F& f) {
    f("m_popup", m_popup);
  }

  void onStart() override;    // adds _OnLCick to the Button on this object
  void onDisable() override;  // closes the panel

  void _OnLCick();
  void _ClosePopUp();

 private:
  engine::Sequence _DeactivePopUp();
  engine::TweenSequence m_grow;
};

}  // namespace game
