#include "game/ui/UiManager.h"

namespace game {

engine::Ref<UiManager> UiManager::Instance;

// The run flow behind these calls comes with the screens issue.
void UiManager::_OnPlayerDied() {}
void UiManager::_AddScore() {}
void UiManager::_LevelWon() {}

}  // namespace game
