/*
 * Shows the scene's two reusable effects where something happened: coin bursts follow the
 * GameManager event while this script is enabled, and the death effect is asked for through a
 * public method. Both go through showAt, which does nothing for an effect that is not set.
 */
#include "game/feedback/AnimationManager.h"

#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "game/ads/AdsScript.h"
#include "game/core/GameManager.h"
#include "game/core/VariableNames.h"

namespace game {

engine::Ref<AnimationManager> AnimationManager::Instance;

void AnimationManager::onCreate() {
  // A later manager is not destroyed; it leaves Instance alone, yet still subscribes when enabled.
  if (!Instance) Instance = this;
}

void AnimationManager::onEnable() { GameManager::e_starcollected.subscribe(this, &AnimationManager::_StarCollected); }

void AnimationManager::onDisable() {
  GameManager::e_starcollected.unsubscribe(this, &AnimationManager::_StarCollected);
}

void AnimationManager::onQuit() { world().prefs().write(VariableNames::m_mainmenustatus, 0); }

void AnimationManager::showAt(engine::SceneObject* effect, engine::Vec2 pos) {
  if (!effect) return;
  // Moved before it is activated, so whatever runs on activation already sees the new place.
  effect->setPosition({pos.x, pos.y, 0});
  effect->setActive(true);
}

void AnimationManager::_StarCollected(engine::Vec2 pos) { showAt(m_collectedstar.get(), pos); }

void AnimationManager::_DoDieEffect(engine::Vec2 m_pos) { showAt(m_dieeffect.get(), m_pos); }

void AnimationManager::_SHowRewared() {
  if (m_meassagetext) m_meassagetext->setText("");
  if (AdsScript::Instance) AdsScript::Instance->_ShowInterstial();
}

void AnimationManager::_ShowInterstial() {
  if (m_meassagetext) m_meassagetext->setText("");
}

}  // namespace game
