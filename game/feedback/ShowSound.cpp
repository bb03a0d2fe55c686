/*
 * Sends one clip to the shared SoundManager, either directly on enabling or through the magnet
 * event.
 */
#include "game/feedback/ShowSound.h"

#include "game/core/GameManager.h"
#include "game/feedback/SoundManager.h"

namespace game {

void ShowSound::onEnable() {
  if (m_onmagnetstart)
    GameManager::e_magnetcoin.subscribe(this, &ShowSound::_Play);
  else
    _Play();
}

void ShowSound::onDisable() {
  // The flag must keep its value while enabled, or the subscription is not matched here.
  if (m_onmagnetstart) GameManager::e_magnetcoin.unsubscribe(this, &ShowSound::_Play);
}

void ShowSound::_Play() {
  if (SoundManager::Instance) SoundManager::Instance->_PlayClip(m_clip);
}

}  // namespace game
