#include "game/register_game.h"

#include "engine/registry.h"
#include "game/ads/AdsScript.h"

namespace game {
void registerGameComponents() {
  auto& r = engine::registry();
  // Advertising.
  r.add<AdsScript>("AdsScript");
}
}  // namespace game
