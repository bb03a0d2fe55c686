#include "game/level/EndlessManager.h"

namespace game {

engine::Ref<EndlessManager> EndlessManager::Instance;

// The course building behind this call comes with the level content issue.
void EndlessManager::_GenrateObstacle(float /*m_distance*/) {}

}  // namespace game
