/*
 * Decides whether a clicked skin may be opened, charges for it, records the choice and runs the
 * congratulation pop-up. A click arrives in _BuyNewSkinHandller, which checks the price or the
 * level; a granted skin goes through _CongratulationPopupHere and, if it costs coins,
 * _CoinsEffect. The event follows once the keys are written, so that the skin buttons can read
 * them again. What is unlocked, opened and chosen lives in the prefs; the object holds only scene
 * references and the pop-up's tween.
 */
#include "game/economy/ChracterSkin.h"

#include "engine/core/log.h"
#include "engine/motion/tween_targets.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "game/core/GameManager.h"
#include "game/core/VariableNames.h"
#include "game/economy/SpriteContainer.h"

namespace game {

engine::Ref<ChracterSkin> ChracterSkin::Instance;
ChracterSkin::_EventforSkinButton ChracterSkin::e_OnSkinBought;

namespace {
// Used by both _IsFreeSkin and onCreate, so an id added here passes as free and also gets its
// unlocked key at the next start.
const char* const kFreeSkins[] = {"skin_00", "skin_04", "skin_05"};
}  // namespace

bool ChracterSkin::_IsFreeSkin(const std::string& m_skinid) {
  for (const char* id : kFreeSkins)
    if (m_skinid == id) return true;
  return false;
}

std::string ChracterSkin::_OpenedKey(const std::string& m_skinid, int m_skinnumber) {
  return m_skinid + std::to_string(m_skinnumber);
}

// Only the unlocked keys are written here; a free skin's opened key comes from its SkinBuyButton,
// which knows the sprite number.
void ChracterSkin::onCreate() {
  Instance = this;
  engine::Prefs& p = world().prefs();
  for (const char* id : kFreeSkins) {
    if (p.has(id)) continue;
    p.write(id, 1);
    if (std::string(id) == "skin_00") engine::log::info("I AM UNLOCKED : skin_00");
  }
}

void ChracterSkin::onStart() {
  if (!world().prefs().has(VariableNames::m_selectedskin)) world().prefs().write(VariableNames::m_selectedskin, 0);
}

void ChracterSkin::_NotyfyOnSkinUnlocked() {
  if (e_OnSkinBought.hasHandlers()) e_OnSkinBought.raise();
}

void ChracterSkin::_BuyNewSkinHandller(std::string m_skinid, int m_skinnumber) {
  engine::Prefs& p = world().prefs();
  const int total = p.read(VariableNames::m_higestcoins);
  if (p.read(_OpenedKey(m_skinid, m_skinnumber)) == 1) {
    engine::log::info("ALREADY UNLOCKED");
    p.write(VariableNames::m_selectedskin, m_skinnumber);
    return;
  }
  if (_IsFreeSkin(m_skinid)) {
    p.write(m_skinid, 1);
  } else if (m_skinid == "skin_01" || m_skinid == "skin_02") {
    const int cost = m_skinid == "skin_01" ? kSkin01Cost : kSkin02Cost;
    // Exactly the price is enough: 100 coins open skin_01 and leave 0, while with 99 no key
    // changes and only the event follows.
    if (total >= cost) {
      _CongratulationPopupHere(m_skinid, m_skinnumber);
      startSequence(_CoinsEffect(cost));  // its first step takes the coins at once
      p.write(m_skinid, 1);
    }
  } else if (m_skinid == "skin_03") {
    if (p.read(VariableNames::m_levelnumber) >= kSkin03Level) {
      _CongratulationPopupHere(m_skinid, m_skinnumber);
      p.write(m_skinid, 1);
    }
  }
  // Has to come after the unlocked key is written: the chosen skin's button reads that key in its
  // handler and would leave its lock up otherwise.
  _NotyfyOnSkinUnlocked();
}

void ChracterSkin::_CongratulationPopupHere(std::string m_id, int m_skinnumber) {
  engine::Prefs& p = world().prefs();
  engine::log::info("SELECTED SPRITE : " + std::to_string(m_skinnumber));
  p.write(VariableNames::m_selectedskin, m_skinnumber);
  p.write(_OpenedKey(m_id, m_skinnumber), 1);
  p.save();
  engine::log::info(std::to_string(m_skinnumber));
  if (m_playersprite && SpriteContainer::Instance) m_playersprite->sprite = SpriteContainer::Instance->_GetCurrnutSprite();
  if (m_congratulationpopup) m_congratulationpopup->setActive(true);
  if (m_popup) {
    // A close may still be shrinking the panel, and two tweens would pull its scale both ways.
    m_popuptween.kill();
    m_popuptween = engine::tween::play(*this, engine::tween::scale(*m_popup, 1, kPopupOpenSeconds));
  }
}

void ChracterSkin::_ClosePopUp() {
  m_popuptween.kill();
  if (!m_popup) {
    if (m_congratulationpopup) m_congratulationpopup->setActive(false);
    return;
  }
  m_popuptween = engine::tween::play(*this, engine::tween::scale(*m_popup, 0, kPopupCloseSeconds));
  m_popuptween.onComplete([self = engine::Ref<ChracterSkin>(this)] {
    if (self && self->m_congratulationpopup) self->m_congratulationpopup->setActive(false);
  });
}

// The new bank is saved before the first wait; the rest is display. With 250 coins and a cost of
// 100 the bank is 150 at once, the label shows 250 down to 150 over 101 frames, and then the score
// event is raised.
engine::Sequence ChracterSkin::_CoinsEffect(int amount) {
  engine::Prefs& p = world().prefs();
  const int old = p.read(VariableNames::m_higestcoins);
  const int now = old - amount;
  p.write(VariableNames::m_higestcoins, now);
  for (int i = old; i >= now; --i) {
    if (m_totacoinstext) m_totacoinstext->setText(std::to_string(i));
    co_await engine::nextFrame();
  }
  GameManager::_NotyfyOnUpdateScore();
}

// Repeats the conditions of _BuyNewSkinHandller, so a changed rule must be changed in both. For
// skin_02, 199 coins give "1 more coin" and 200 give "".
std::string ChracterSkin::_WhatItNeeds(const std::string& m_skinid, const engine::Prefs& prefs) {
  if (m_skinid == "skin_01" || m_skinid == "skin_02") {
    const int cost = m_skinid == "skin_01" ? kSkin01Cost : kSkin02Cost;
    const int missing = cost - prefs.read(VariableNames::m_higestcoins);
    return missing > 0 ? std::to_string(missing) + (missing == 1 ? " more coin" : " more coins") : "";
  }
  if (m_skinid == "skin_03" && prefs.read(VariableNames::m_levelnumber) < kSkin03Level)
    return "Reach level " + std::to_string(kSkin03Level);
  return "";
}

}  // namespace game
