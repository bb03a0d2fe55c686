#include "game/feedback/SoundManager.h"

namespace game {

engine::Ref<SoundManager> SoundManager::Instance;

// Playing the clips comes with the sound issue.
void SoundManager::_PlayDieMusic() {}
void SoundManager::_PlayCollectstarMusic() {}

}  // namespace game
