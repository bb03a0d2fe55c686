#include "game/economy/PowerUpStore.h"

namespace game {

engine::Ref<PowerUpStore> PowerUpStore::Instance;

// Not built yet: the store page.
void PowerUpStore::_OnOpenPowerupStore() {}

}  // namespace game
