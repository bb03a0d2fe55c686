/*
 * Keeps one sound player alive and sends each effect to one of two sources. Creation decides which
 * instance stays and applies the saved volume key; the named effects hand their clip to _PlayClip,
 * and _PlayAccent does the same on the second source. Muting works through the master volume
 * alone, so the play methods never look at the key.
 */
#include "game/feedback/SoundManager.h"

#include "engine/audio/audio.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "game/core/VariableNames.h"

namespace game {

engine::Ref<SoundManager> SoundManager::Instance;

void SoundManager::onCreate() {
  engine::Prefs& p = world().prefs();
  if (!Instance) {
    // Seeded before the key is applied, so a first run stores 1 and starts with the sound on; a
    // saved 0 is kept.
    if (!p.has(VariableNames::m_volumekey)) p.write(VariableNames::m_volumekey, 1);
    _CheckIfAudioIsMute();
    Instance = this;
  } else if (Instance.get() != this) {
    _CheckIfAudioIsMute();
    // Inactive first: the copy's own sources never start (its music would double the one
    // playing for a frame); it is gone at the end of the frame.
    object().setActive(false);
    world().destroy(&object());
  }
  world().keepAcrossSceneLoads(&object());
}

void SoundManager::_CheckIfAudioIsMute() {
  const int key = world().prefs().read(VariableNames::m_volumekey);
  if (key == 1) world().audio().setMasterVolume(1);
  if (key == 0) world().audio().setMasterVolume(0);
}

void SoundManager::_PlayClip(const engine::SoundRef& m_clip) {
  engine::SoundSource* source = m_onceshotlistener.get();
  if (!source) return;
  source->clip = m_clip;
  source->play();
}

void SoundManager::_PlayAccent(const engine::SoundRef& m_clip) {
  engine::SoundSource* source = m_accentlistener.get();
  if (!source) return;
  source->clip = m_clip;
  source->play();
}

void SoundManager::_PlayDieMusic() { _PlayClip(m_dieclip); }
void SoundManager::_PlayCollectstarMusic() { _PlayClip(m_collectstartclip); }
void SoundManager::_PlayUIButtonMusic() { _PlayClip(m_buttonclip); }
void SoundManager::_CountDownMuisic() { _PlayClip(m_clocksound); }

}  // namespace game
