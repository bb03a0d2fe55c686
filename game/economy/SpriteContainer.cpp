/*
 * Keeps one set of skin art registered between scenes and turns the saved skin number into a
 * sprite. The preference is read again on each call, so a new choice shows at the next lookup.
 */
#include "game/economy/SpriteContainer.h"

#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "game/core/VariableNames.h"

namespace game {

engine::Ref<SpriteContainer> SpriteContainer::Instance;

void SpriteContainer::onCreate() {
  if (Instance) {
    world().destroy(&object());
    // Returning here leaves Instance with the container that registered first.
    return;
  }
  Instance = this;
  world().keepAcrossSceneLoads(&object());
}

engine::SpriteRef SpriteContainer::_GetCurrnutSprite() {
  if (m_listofskins.empty()) return {};
  const int chosen = world().prefs().read(VariableNames::m_selectedskin);
  if (chosen < 0 || static_cast<size_t>(chosen) >= m_listofskins.size()) return m_listofskins[0];
  return m_listofskins[static_cast<size_t>(chosen)];
}

}  // namespace game
