#include "game/level/EndlessManager.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "game/core/CameraController.h"
#include "game/core/RunStats.h"
#include "game/core/VariableNames.h"
#include "game/level/CourseItems.h"

namespace game {

engine::Ref<EndlessManager> EndlessManager::Instance;

namespace {
// Template pool by climbed distance: the first P templates; above 90, the whole list.
struct PoolRow {
  int upToDistance;
  int pool;
};
constexpr PoolRow kPools[] = {
    {15, 5}, {20, 8}, {40, 15}, {50, 17}, {60, 20}, {70, 25}, {80, 27}, {90, 30},
};
}  // namespace

int EndlessManager::poolSizeFor(int distance, int templateCount) {
  for (const PoolRow& row : kPools)
    if (distance <= row.upToDistance) return row.pool;
  return templateCount;
}

void EndlessManager::onCreate() {
  Instance = this;  // a later builder takes the place
  if (!m_testingmode)
    course::checkObstacleTemplates(world(), m_obstacleprefabs, kLargestPool, "EndlessManager.m_obstacleprefabs");
  else if (!m_testingprefab)
    engine::log::warn("EndlessManager.m_testingprefab: no template, while m_testingmode is on");
  course::checkPowerupTemplates(m_powerups, "EndlessManager.m_powerups");
}

void EndlessManager::onStart() { startSequence(startUp()); }

engine::Sequence EndlessManager::startUp() {
  co_await engine::realtime(0.5f);
  m_edgeposition = CameraController::Instance ? CameraController::Instance->m_screenEdgePoint : 0;
  for (int i = 0; i < 4; ++i) _GenrateObstacle(0);
}

bool EndlessManager::_CheckIfPowerupAvailable() {
  return course::readPowerupStatuses(world(), m_magnetcount, m_boostcount, m_sheldcount);
}

void EndlessManager::_GenrateObstacle(float m_distance) {
  // A power-up comes with this request's obstacle (3 above the item before, the obstacle above
  // it), never in its place: each marker passed adds one obstacle, so the course stays four
  // obstacles ahead however many power-ups a run has. With no kind available the flag stays up.
  if (m_poweruptime && _CheckIfPowerupAvailable()) placePowerup();
  m_playerdistance = static_cast<int>(std::trunc(m_distance));
  placeObstacle();
}

int EndlessManager::_GetRandomObstacleNumber() {
  m_spacingoffset = 2;
  const int pool = poolSizeFor(m_playerdistance, static_cast<int>(m_obstacleprefabs.size()));
  m_randomnumber = course::drawTemplateIndex(world(), pool, m_obstacleprefabs.size());
  return m_randomnumber;
}

void EndlessManager::placePowerup() {
  const std::vector<int> kinds = course::availablePowerups(m_boostcount, m_magnetcount, m_sheldcount);
  const int k = world().random().range(0, static_cast<int>(kinds.size()));
  m_poweruptime = false;
  m_tempgo = nullptr;
  const size_t kind = static_cast<size_t>(kinds[static_cast<size_t>(k)]);
  if (kind >= m_powerups.size() || !m_powerups[kind]) return;
  engine::SceneObject* item = world().spawn(*m_powerups[kind]);
  if (!item) return;
  m_tempgo = item;
  m_safedistance += 3;
  item->setPosition({0, m_safedistance, 0});
  item->setRotation(0);
}

void EndlessManager::placeObstacle() {
  engine::SceneObject* item = nullptr;
  if (m_testingmode) {
    if (m_testingprefab) item = world().spawn(*m_testingprefab);  // at the template's own position
  } else if (!m_obstacleprefabs.empty()) {
    const engine::TemplateRef& t = m_obstacleprefabs[static_cast<size_t>(_GetRandomObstacleNumber())];
    if (t) item = world().spawn(*t, {0, -100, 0}, 0);
  }
  m_tempgo = item;
  m_obstacle = nullptr;
  if (!item) return;
  Obstacle defaults;  // a template without placement data (logged at creation) takes the class's own
  Obstacle* data = course::placementOf(*item);
  m_obstacle = data;
  const Obstacle& o = data ? *data : defaults;
  m_safedistance += o.m_mysafedistance + m_spacingoffset;
  switch (o.m_obstacleid) {
    case 2: item->setPosition({m_edgeposition, m_safedistance, 0}); break;   // the right edge
    case 1: item->setPosition({-m_edgeposition, m_safedistance, 0}); break;  // the left edge
    case 0: {
      const int x = world().random().range(o.m_minvaluex, o.m_maxvaluex);
      item->setPosition({static_cast<float>(x), m_safedistance, 0});
      break;
    }
    default: break;  // stays where it was spawned
  }
  item->setRotation(0);
  item->setActive(true);
  ++RunStats::obstaclesPlaced;
}

}  // namespace game
