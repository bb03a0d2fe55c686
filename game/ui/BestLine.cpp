#include "game/ui/BestLine.h"

#include "engine/scene/world.h"
#include "game/core/PlayerController.h"
#include "game/level/EndlessManager.h"
#include "game/ui/BestScore.h"

namespace game {

void BestLine::onFrame() {
  if (!m_line) return;
  const PlayerController* player = PlayerController::Instance.get();
  // The best as it stood when the run began: a death that beats it (and a continue after it)
  // leaves the line where the run met it.
  if (player && player != m_runplayer.get()) {
    m_runplayer = PlayerController::Instance;
    m_bestatstart = BestScore::_Best(world().prefs());
  }
  const bool shown = player && EndlessManager::Instance && m_bestatstart > 0;
  if (m_line->isActive() != shown) m_line->setActive(shown);
  if (!shown) return;
  const engine::Vec3 at{0, player->m_startposition.y + static_cast<float>(m_bestatstart), m_line->position().z};
  if (!(m_line->position() == at)) m_line->setPosition(at);
}

}  // namespace game
