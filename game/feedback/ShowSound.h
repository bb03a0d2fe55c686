#pragma once
// Plays a clip on the sound manager's effect source each time its object is shown: on the
// character's shield bubble and boost flame (a power-up taken), on the level-won panel (the
// fanfare). With m_onmagnetstart it plays instead at each start of a coin magnet
// (GameManager::e_magnetcoin) while it is enabled, for the magnet, which shows nothing on the
// character. Sound set-up only: nothing of the game's rules depends on it.

#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class ShowSound : public engine::Script {
 public:
  engine::SoundRef m_clip;
  bool m_onmagnetstart = false;

  template <class F>
  void fields(F& f) {
    f("m_clip", m_clip);
    f("m_onmagnetstart", m_onmagnetstart);
  }

  void onEnable() override;
  void onDisable() override;

  void _Play();
};

}  // namespace game
