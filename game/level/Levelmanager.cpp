#include "game/level/Levelmanager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "game/core/CameraController.h"
#include "game/core/RunStats.h"
#include "game/core/VariableNames.h"
#include "game/level/CourseItems.h"

namespace game {

engine::Ref<Levelmanager> Levelmanager::Instance;

namespace {
// Items per level: a count drawn from [from, to). Not monotonic on purpose: levels 46-50 are
// longer than 51-60, and levels above 100 shorter than 91-100.
struct CountRow {
  int upToLevel;
  Levelmanager::CountRange range;
};
constexpr CountRow kCounts[] = {
    {3, {2, 5}},     {10, {5, 10}},   {15, {10, 20}}, {20, {20, 25}}, {25, {20, 30}}, {30, {25, 35}},
    {35, {30, 35}},  {40, {30, 40}},  {45, {35, 45}}, {50, {45, 50}}, {60, {40, 50}}, {70, {40, 60}},
    {80, {50, 70}},  {90, {60, 80}},  {100, {70, 80}},
};
constexpr Levelmanager::CountRange kCountAbove100{50, 80};

// Template pool per level: the first P templates; from level 71 on, the whole list.
struct PoolRow {
  int upToLevel;
  int pool;
};
constexpr PoolRow kPools[] = {
    {5, 3},   {10, 5},  {15, 7},  {20, 9},  {25, 10}, {30, 12},
    {35, 15}, {40, 20}, {45, 25}, {50, 30}, {60, 32}, {70, 34},
};
}  // namespace

Levelmanager::CountRange Levelmanager::countRangeFor(int level) {
  for (const CountRow& row : kCounts)
    if (level <= row.upToLevel) return row.range;
  return kCountAbove100;
}

int Levelmanager::poolSizeFor(int level, int templateCount) {
  for (const PoolRow& row : kPools)
    if (level <= row.upToLevel) return row.pool;
  return templateCount;
}

int Levelmanager::levelToPlay(const engine::Prefs& prefs) {
  return prefs.has(VariableNames::m_levelnumber) ? prefs.read(VariableNames::m_levelnumber) : kFirstLevel;
}

void Levelmanager::onCreate() {
  if (!Instance) Instance = this;
  course::checkObstacleTemplates(world(), m_Obstacles, kLargestPool, "Levelmanager.m_Obstacles");
  course::checkPowerupTemplates(m_powerups, "Levelmanager.m_powerups");
  engine::Prefs& prefs = world().prefs();
  if (!prefs.has(VariableNames::m_levelnumber)) prefs.write(VariableNames::m_levelnumber, kFirstLevel);
  m_levelnumber = prefs.read(VariableNames::m_levelnumber);
  if (m_ui) m_ui->_SetLevel();
  startSequence(_GenrateLevel());
}

void Levelmanager::onFrame() {
  if (world().input().devKeyPressed("L")) world().prefs().write(VariableNames::m_levelnumber, m_levelnumber);
}

int Levelmanager::_GetNumberOfObstacleInLevel() {
  const CountRange r = countRangeFor(m_levelnumber);
  m_numberofobstacle = world().random().range(r.from, r.to);
  return m_numberofobstacle;
}

int Levelmanager::_GetRandomNumber() {
  const int pool = poolSizeFor(m_levelnumber, static_cast<int>(m_Obstacles.size()));
  m_difficultylevel = course::drawTemplateIndex(world(), pool, m_Obstacles.size());
  return m_difficultylevel;
}

bool Levelmanager::_CheckIfPowerupAvailable() {
  return course::readPowerupStatuses(world(), m_magnetcount, m_boostcount, m_sheldcount);
}

void Levelmanager::_PowerUpSetup() {
  engine::log::info(std::to_string(m_powerupnumber));
  // Never one of the first two positions; the last one can be.
  m_powerupnumber = world().random().range(2, m_numberofobstacle);
}

engine::Sequence Levelmanager::_GenrateLevel() {
  const int m_b = _GetNumberOfObstacleInLevel();
  if (m_numberofobstacle > 10 && _CheckIfPowerupAvailable()) _PowerUpSetup();
  const bool m_powerupavability = _CheckIfPowerupAvailable();  // serves the whole level
  co_await engine::endOfFrame();
  // The camera has fitted the view at its own start, in the first frame.
  m_edgeposition = CameraController::Instance ? CameraController::Instance->m_screenEdgePoint : 0;
  if (m_levelnumber == 1) m_safedistance += 5;
  // The tutorial's jumps climb from the start point before the player has control.
  if (!world().prefs().has(VariableNames::m_instructiondone)) m_safedistance += m_tutorialroom;
  for (int i = 0; i < m_b; ++i) {
    if (i == m_powerupnumber && m_numberofobstacle > 10 && m_powerupavability) placePowerup();
    else placeObstacle();
    if (m_tempobj) {
      m_tempobj->setRotation(0);
      m_tempobj->setActive(true);  // placed first, so its motion starts from where it stands
    }
    co_await engine::endOfFrame();
  }
  co_await engine::endOfFrame();
  if (m_winline) m_winline->setPosition({0, m_safedistance + 4, 0});
}

void Levelmanager::placePowerup() {
  const std::vector<int> kinds = course::availablePowerups(m_boostcount, m_magnetcount, m_sheldcount);
  const int k = world().random().range(0, static_cast<int>(kinds.size()));
  engine::log::info(std::to_string(k));
  m_tempobj = nullptr;
  const size_t kind = static_cast<size_t>(kinds[static_cast<size_t>(k)]);
  if (kind >= m_powerups.size() || !m_powerups[kind]) return;
  engine::SceneObject* item = world().spawn(*m_powerups[kind]);
  if (!item) return;
  m_tempobj = item;
  item->setActive(true);
  m_safedistance += 3;
  item->setPosition({0, m_safedistance, 0});
  item->setRotation(0);
  item->setActive(false);
}

void Levelmanager::placeObstacle() {
  m_tempobj = nullptr;
  m_obstacle = nullptr;
  if (m_Obstacles.empty()) return;
  const engine::TemplateRef& t = m_Obstacles[static_cast<size_t>(_GetRandomNumber())];
  if (!t) return;
  engine::SceneObject* item = world().spawn(*t, {0, 1500, 0}, 0);
  if (!item) return;
  m_tempobj = item;
  item->setActive(false);
  Obstacle defaults;  // a template without placement data (logged at creation) takes the class's own
  Obstacle* data = course::placementOf(*item);
  m_obstacle = data;
  const Obstacle& o = data ? *data : defaults;
  m_safedistance += o.m_mysafedistance;
  switch (o.m_obstacleid) {
    case 2: item->setPosition({-m_edgeposition, m_safedistance, 0}); break;  // the left edge
    case 1: item->setPosition({m_edgeposition, m_safedistance, 0}); break;   // the right edge
    case 0: {
      const int x = world().random().range(o.m_minvaluex, o.m_maxvaluex);
      item->setPosition({static_cast<float>(x), m_safedistance, 0});
      break;
    }
    default: break;  // stays where it was spawned
  }
  ++RunStats::obstaclesPlaced;
}

}  // namespace game
