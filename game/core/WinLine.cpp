/*
 * Turns the character's crossing into a won level; colliders with other tags change nothing.
 */
#include "game/core/WinLine.h"

#include "engine/physics/physics.h"
#include "engine/scene/world.h"
#include "engine/save/prefs.h"
#include "game/core/Counters.h"
#include "game/core/VariableNames.h"
#include "game/ui/UiManager.h"

namespace game {

void WinLine::onTrigger(engine::Collider& other) {
  engine::SceneObject& crosser = other.object();
  if (!crosser.hasTag("Player")) return;
  crosser.setActive(false);
  if (m_confeti) m_confeti->setActive(true);
  // With 4 stored, 5 is saved before _LevelWon runs, so a read there gets the next level.
  Counters::addSaved(world().prefs(), VariableNames::m_levelnumber, 1);
  world().prefs().save();
  if (UiManager::Instance) UiManager::Instance->_LevelWon();
}

}  // namespace game
