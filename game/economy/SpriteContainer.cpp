#include "game/economy/SpriteContainer.h"

namespace game {

engine::Ref<SpriteContainer> SpriteContainer::Instance;

// Not built yet: the skins.
engine::SpriteRef SpriteContainer::_GetCurrnutSprite() { return {}; }

}  // namespace game
