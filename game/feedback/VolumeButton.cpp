/*
 * Flips the saved volume key on a press and keeps the two faces in step with it. Creation binds
 * the listener, the start shows the stored state, and a press stores, applies and then shows the
 * new one.
 */
#include "game/feedback/VolumeButton.h"

#include "engine/core/log.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/core/VariableNames.h"
#include "game/feedback/SoundManager.h"

namespace game {

void VolumeButton::onCreate() {
  auto* button = object().find<engine::ui::Button>();
  if (!button) {
    engine::log::warn("VolumeButton `" + object().path() + "`: no Button on the object");
    return;
  }
  // Holds a Ref, so a click that comes after this component is gone does nothing.
  button->addListener([self = engine::Ref<VolumeButton>(this)] {
    if (self) self->_OnPressVolumeButto();
  });
}

void VolumeButton::onStart() {
  const int key = world().prefs().read(VariableNames::m_volumekey);
  if (key == 1) showFaces(true);
  if (key == 0) showFaces(false);
}

void VolumeButton::showFaces(bool soundOn) {
  if (m_off) m_off->setActive(!soundOn);
  if (m_on) m_on->setActive(soundOn);
}

void VolumeButton::_OnPressVolumeButto() {
  engine::Prefs& p = world().prefs();
  const int key = p.read(VariableNames::m_volumekey);
  if (key != 0 && key != 1) return;
  const bool soundOn = key == 0;  // the new state
  // Must come before _CheckIfAudioIsMute, which reads the key back from the prefs.
  p.write(VariableNames::m_volumekey, soundOn ? 1 : 0);
  p.save();
  if (SoundManager::Instance) SoundManager::Instance->_CheckIfAudioIsMute();
  showFaces(soundOn);
}

}  // namespace game
