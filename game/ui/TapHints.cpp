/*
 * Decides anew each frame, from the character's state, the clock and the tutorial, whether the
 * hints are wanted, and switches both together.
 */
#include "game/ui/TapHints.h"

#include "engine/core/clock.h"
#include "engine/scene/world.h"
#include "game/core/PlayerController.h"
#include "game/level/Instaruction.h"

namespace game {

bool TapHints::_Wanted() const {
  const PlayerController* player = PlayerController::Instance.get();
  if (!player || !player->object().isActiveInTree() || !player->m_inputenable || player->m_taped) return false;
  // UiManager::_PauseGame sets the time scale to 0 but leaves m_inputenable alone, so a pause
  // needs its own test.
  if (player->m_boostpowerup || world().clock().timeScale() == 0) return false;
  // The tutorial (active only while it runs) shows its own taps.
  return object().root()->findBelow<Instaruction>() == nullptr;
}

void TapHints::onFrame() {
  const bool wanted = _Wanted();
  for (const engine::Ref<engine::SceneObject>& hint : {m_left, m_right})
    if (hint && hint->isActive() != wanted) hint->setActive(wanted);
}

}  // namespace game
