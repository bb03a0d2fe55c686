#pragma once
// The finish line of level mode. Crossed by the character (tag "Player"): the character is
// deactivated, the confetti shows, the next level number is saved at once (before any screen,
// so quitting at that moment keeps the progress), and the screen manager shows the win.

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/core/ref.h"

namespace game {

class WinLine : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_confeti;

  void onTrigger(engine::Collider& other) override;

  template <class F>
  void fields(F& f) {
    f("m_confeti", m_confeti);
  }
};

}  // namespace game
