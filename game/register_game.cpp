/*
 * Pairs each component class with the text name under which a registry knows it. The list is
 * written by hand, one entry per class, so a new component needs both its include and its own line
 * here. Each name is spelled exactly as its class.
 */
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
#include "game/economy/ChracterSkin.h"
#include "game/economy/PlayerSpriteSetup.h"
#include "game/economy/PowerUpStore.h"
#include "game/economy/ShopButton.h"
#include "game/economy/SkinButton.h"
#include "game/economy/SkinBuyButton.h"
#include "game/economy/SpriteContainer.h"
#include "game/feedback/AnimationManager.h"
#include "game/feedback/BurstEffect.h"
#include "game/feedback/PopUpButton.h"
#include "game/feedback/DeathFeedback.h"
#include "game/feedback/MotionButton.h"
#include "game/feedback/ParallaxLayer.h"
#include "game/feedback/SkyByHeight.h"
#include "game/feedback/ShowSound.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VolumeButton.h"
#include "game/level/Effect_1.h"
#include "game/level/Effect_2.h"
#include "game/level/CourseSleeper.h"
#include "game/level/EndlessManager.h"
#include "game/level/Instaruction.h"
#include "game/level/Levelmanager.h"
#include "game/level/MovingEffect.h"
#include "game/level/ObstacleEffects.h"
#include "game/level/RotationSequence.h"
#include "game/level/Rotator.h"
#include "game/ui/BestLine.h"
#include "game/ui/BestScore.h"
#include "game/ui/DimWhenUnusable.h"
#include "game/ui/ScreenButton.h"
#include "game/ui/TapHints.h"
#include "game/ui/UiManager.h"

namespace game {
// Works only on the registry it is given and keeps nothing between calls, so each new world's
// registry can be filled the same way. The comments group the entries for the reader; no entry
// here uses an earlier one.
void registerGameComponents(engine::ComponentRegistry& r) {
  // Core play.
  r.add<GameManager>("GameManager");
  r.add<PlayerController>("PlayerController");
  r.add<CameraController>("CameraController");
  // The text is separate from the C++ name: renaming the class in code leaves the string as it
  // was, and changing the string breaks the match with scenes or templates that still use the old
  // one.
  r.add<Borderdetecor>("Borderdetecor");
  r.add<EdgeDetactor>("EdgeDetactor");
  r.add<Destructor>("Destructor");
  r.add<Coin>("Coin");
  r.add<Shield>("Shield");
  r.add<WinLine>("WinLine");
  r.add<Obstacle>("Obstacle");
  r.add<Powerup>("Powerup");
  // Screens and course.
  r.add<UiManager>("UiManager");
  r.add<ScreenButton>("ScreenButton");
  r.add<BestScore>("BestScore");
  r.add<BestLine>("BestLine");
  r.add<TapHints>("TapHints");
  r.add<DimWhenUnusable>("DimWhenUnusable");
  // Level content: the course builders, the motion of obstacle parts, the tutorial.
  r.add<Levelmanager>("Levelmanager");
  // Both course builders are registered whatever the mode. This function makes no choice between
  // them; it adds types and creates no component.
  r.add<EndlessManager>("EndlessManager");
  r.add<CourseSleeper>("CourseSleeper");
  r.add<MovingEffect>("MovingEffect");
  // This one and MovingEffect build their tweens in onStart and kill them on disable, so a part
  // switched off and on again stays without its recipe.
  r.add<ObstacleEffects>("ObstacleEffects");
  // Builds its swing in onEnable instead, which makes it the one to use for a part that must move
  // again after being switched back on.
  r.add<RotationSequence>("RotationSequence");
  // Needs no tween: it adds to the angle each frame, so its turning goes on in one direction
  // instead of swinging between two angles.
  r.add<Rotator>("Rotator");
  r.add<Effect_1>("Effect_1");
  r.add<Effect_2>("Effect_2");
  r.add<Instaruction>("Instaruction");
  // Progress economy.
  r.add<PowerUpStore>("PowerUpStore");
  r.add<ChracterSkin>("ChracterSkin");
  r.add<SkinBuyButton>("SkinBuyButton");
  r.add<SkinButton>("SkinButton");
  r.add<SpriteContainer>("SpriteContainer");
  r.add<PlayerSpriteSetup>("PlayerSpriteSetup");
  r.add<ShopButton>("ShopButton");
  // Sound and feedback.
  r.add<SoundManager>("SoundManager");
  r.add<VolumeButton>("VolumeButton");
  r.add<ShowSound>("ShowSound");
  r.add<DeathFeedback>("DeathFeedback");
  r.add<MotionButton>("MotionButton");
  r.add<SkyByHeight>("SkyByHeight");
  r.add<ParallaxLayer>("ParallaxLayer");
  r.add<AnimationManager>("AnimationManager");
  r.add<BurstEffect>("BurstEffect");
  r.add<PopUpButton>("PopUpButton");
  // Advertising.
  r.add<AdsScript>("AdsScript");
}
}  // namespace game
