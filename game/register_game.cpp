#include "game/register_game.h"

#include "engine/registry.h"

namespace game {
void registerGameComponents() {}
}  // namespace game
