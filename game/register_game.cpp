#include "game/register_game.h"

#include "engine/scene/registry.h"
#include "game/ads/AdsScript.h"
#include "game/core/Borderdetecor.h"
#include "game/core/CameraController.h"
#include "game/core/Coin.h"
#include "game/core/Destructor.h"
#include "game/core/EdgeDetactor.h"
#include "game/core/GameManager.h"
#include "game/core/Obstacle.h"
#include "game/core/PlayerController.h"
#include "game/core/Powerup.h"
#include "game/core/Shield.h"
#include "game/core/WinLine.h"
#include "game/economy/PowerUpStore.h"
#include "game/economy/SpriteContainer.h"
#include "game/feedback/AnimationManager.h"
#include "game/feedback/SoundManager.h"
#include "game/level/EndlessManager.h"
#include "game/level/Levelmanager.h"
#include "game/ui/ScreenButton.h"
#include "game/ui/UiManager.h"

namespace game {
void registerGameComponents(engine::ComponentRegistry& r) {
  // Core play.
  r.add<GameManager>("GameManager");
  r.add<PlayerController>("PlayerController");
  r.add<CameraController>("CameraController");
  r.add<Borderdetecor>("Borderdetecor");
  r.add<EdgeDetactor>("EdgeDetactor");
  r.add<Destructor>("Destructor");
  r.add<Coin>("Coin");
  r.add<Shield>("Shield");
  r.add<WinLine>("WinLine");
  r.add<Obstacle>("Obstacle");
  r.add<Powerup>("Powerup");
  // Screens, course, economy and feedback (filled in as they are built).
  r.add<UiManager>("UiManager");
  r.add<EndlessManager>("EndlessManager");
  r.add<Levelmanager>("Levelmanager");
  r.add<ScreenButton>("ScreenButton");
  r.add<PowerUpStore>("PowerUpStore");
  r.add<SpriteContainer>("SpriteContainer");
  r.add<SoundManager>("SoundManager");
  r.add<AnimationManager>("AnimationManager");
  // Advertising.
  r.add<AdsScript>("AdsScript");
}
}  // namespace game
