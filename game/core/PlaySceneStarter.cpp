/*
 * Runs a start, play and reload cycle on one scene. onStart fills in missing power-up values,
 * activates the course, then spawns and unlocks the character. onFrame adds up how long the
 * character has been absent and reloads the active scene.
 */
#include "game/core/PlaySceneStarter.h"

#include "engine/save/prefs.h"
#include "engine/core/clock.h"
#include "engine/scene/world.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerController.h"
#include "game/core/VariableNames.h"

namespace game {

namespace {
// What the power-up store writes at its first creation: no charges, upgrades at 50 coins,
// 4 seconds each. Without it the pickups of this scene would last 0 seconds.
void writePowerupStartingSet(engine::Prefs& p) {
  // One key stands for the whole set: if it exists nothing is written, so saved charges and
  // upgrades survive.
  if (p.has(VariableNames::m_coinmagnetpowerupstatus)) return;
  for (const std::string* key : {&VariableNames::m_coinmagnetpowerupstatus, &VariableNames::m_shieldpowerupstatus,
                                 &VariableNames::m_boostpowerupstatus})
    p.write(*key, -1);
  for (const std::string* key : {&VariableNames::m_boostpowerupunlockpoints, &VariableNames::m_coinspowerupunlockpoints,
                                 &VariableNames::m_shieldpowerupunlockpoints})
    p.write(*key, 50);
  for (const std::string* key : {&VariableNames::m_boostpoweruptime, &VariableNames::m_shieldpoweruptime,
                                 &VariableNames::m_coinpoweruptime})
    p.write(*key, 4);
}
}  // namespace

void PlaySceneStarter::onStart() {
  writePowerupStartingSet(world().prefs());
  for (auto& item : m_course)
    if (item) item->setActive(true);
  if (!GameManager::Instance) return;
  GameManager::Instance->_GenratePlayer({0, 0, 0});
  // PlayerController ignores taps until this is set, and its Instance exists only once the
  // character has spawned.
  if (PlayerController::Instance) PlayerController::Instance->m_inputenable = true;
}

void PlaySceneStarter::onFrame() {
  if (m_restartdelay <= 0) return;
  PlayerController* player = PlayerController::Instance.get();
  const bool gone = !player || !player->object().isActiveInTree();
  // A frame with an active character resets the sum, so a continue within the delay cancels the
  // reload.
  m_goneFor = gone ? m_goneFor + world().clock().realFrameTime() : 0;
  // The pending check keeps later frames from requesting the load again.
  if (m_goneFor >= m_restartdelay && !world().sceneLoadPending()) world().loadScene(world().activeSceneName());
}

}  // namespace game
