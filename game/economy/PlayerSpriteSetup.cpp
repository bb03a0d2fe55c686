/*
 * Swaps the sprite on its own object for the container's current one, once at start, and keeps the
 * old one otherwise.
 */
#include "game/economy/PlayerSpriteSetup.h"

#include "engine/render/sprite.h"
#include "game/economy/SpriteContainer.h"

namespace game {

void PlayerSpriteSetup::onStart() {
  auto* sprite = object().find<engine::Sprite>();
  if (!sprite || !SpriteContainer::Instance) return;
  engine::SpriteRef chosen = SpriteContainer::Instance->_GetCurrnutSprite();
  if (chosen) sprite->sprite = chosen;
}

}  // namespace game
