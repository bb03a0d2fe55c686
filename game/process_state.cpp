/*
 * Returns the game's static state to its starting values by hand, in one call: counters, event
 * listeners, manager references, then the advert settings. The list is explicit, so a new static
 * event or manager Instance needs its own line here.
 */
#include "game/process_state.h"

#include "adnet/ad_network.h"
#include "game/ads/AdsScript.h"
#include "game/core/CameraController.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerController.h"
#include "game/core/RunStats.h"
#include "game/economy/ChracterSkin.h"
#include "game/economy/PowerUpStore.h"
#include "game/economy/SpriteContainer.h"
#include "game/feedback/AnimationManager.h"
#include "game/feedback/SoundManager.h"
#include "game/level/EndlessManager.h"
#include "game/level/Levelmanager.h"
#include "game/ui/UiManager.h"

namespace game {

void resetProcessState() {
  RunStats::reset();

  GameManager::e_magnetcoin.clear();
  GameManager::e_updatrescore.clear();
  GameManager::e_starcollected.clear();
  ChracterSkin::e_OnSkinBought.clear();
  AdsScript::e_adsmeassage.clear();

  // Levelmanager, for one, registers itself only while its Instance is empty, so a reference still
  // held here would keep the next world's builder from taking the slot.
  GameManager::Instance.reset();
  PlayerController::Instance.reset();
  CameraController::Instance.reset();
  UiManager::Instance.reset();
  Levelmanager::Instance.reset();
  EndlessManager::Instance.reset();
  PowerUpStore::Instance.reset();
  ChracterSkin::Instance.reset();
  SpriteContainer::Instance.reset();
  AnimationManager::Instance.reset();
  SoundManager::Instance.reset();
  AdsScript::Instance.reset();

  AdsScript::_ForceNoAds(false);
  adnet::setNetwork(nullptr);  // shuts it down, with its thread, unless a caller still holds it
}

}  // namespace game
