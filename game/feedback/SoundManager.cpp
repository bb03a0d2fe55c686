#include "game/feedback/SoundManager.h"

namespace game {

engine::Ref<SoundManager> SoundManager::Instance;

// Not built yet: playing the clips.
void SoundManager::_PlayDieMusic() {}
void SoundManager::_PlayCollectstarMusic() {}
void SoundManager::_PlayUIButtonMusic() {}
void SoundManager::_CountDownMuisic() {}
void SoundManager::_CheckIfAudioIsMute() {}

}  // namespace game
