#include "game/level/EndlessManager.h"

#include "game/core/RunStats.h"

namespace game {

engine::Ref<EndlessManager> EndlessManager::Instance;

// Only counts the request for now: the course is not built yet.
void EndlessManager::_GenrateObstacle(float /*m_distance*/) { ++RunStats::obstaclesPlaced; }
bool EndlessManager::_CheckIfPowerupAvailable() { return false; }

}  // namespace game
