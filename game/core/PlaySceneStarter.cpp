#include "game/core/PlaySceneStarter.h"

#include "engine/time.h"
#include "engine/world.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerController.h"

namespace game {

void PlaySceneStarter::start() {
  for (auto& item : m_course)
    if (item) item->setActive(true);
  if (!GameManager::Instance) return;
  GameManager::Instance->_GenratePlayer({0, 0, 0});
  if (PlayerController::Instance) PlayerController::Instance->m_inputenable = true;
}

void PlaySceneStarter::update() {
  if (m_restartdelay <= 0) return;
  PlayerController* player = PlayerController::Instance.get();
  const bool gone = !player || !player->gameObject().activeInHierarchy();
  m_goneFor = gone ? m_goneFor + engine::Time::unscaledDeltaTime() : 0;
  if (m_goneFor >= m_restartdelay && !world().sceneLoadPending()) world().loadScene(world().activeSceneName());
}

}  // namespace game
