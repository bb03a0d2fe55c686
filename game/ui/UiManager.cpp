#include "game/ui/UiManager.h"

namespace game {

engine::Ref<UiManager> UiManager::Instance;

// Not built yet: the screens and the run flow.
void UiManager::_OnPlayerDied() {}
void UiManager::_AddScore() {}
void UiManager::_LevelWon() {}
void UiManager::_SetLevel() {}

}  // namespace game
