/*
 * Runs one skin's button in the shop: its lock, its colour and its answer to a tap. At creation it
 * reads the saved keys, and from then on it follows the skin event while enabled. A tap on a
 * locked skin goes to ChracterSkin, and if the skin stays locked the button shakes and says what
 * is missing. A tap on an unlocked skin chooses it, with the pop-up first if it was not opened
 * yet.
 */
#include "game/economy/SkinBuyButton.h"

#include "engine/core/log.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/GameManager.h"
#include "game/core/VariableNames.h"
#include "game/economy/ChracterSkin.h"
#include "game/economy/SpriteContainer.h"

namespace game {

void SkinBuyButton::onCreate() {
  // Kept now, while the label still has its scene text; answerLocked overwrites it later.
  if (m_needtext) m_needtextbefore = m_needtext->text;
  if (auto* button = object().find<engine::ui::Button>()) {
    button->addListener([self = engine::Ref<SkinBuyButton>(this)] {
      if (self) self->_BuySkin();
    });
  } else {
    engine::log::warn("SkinBuyButton `" + object().path() + "`: no Button on the object");
  }
  _CheckLockOrUnlock();
  _OnSkinBought();
}

void SkinBuyButton::onEnable() { ChracterSkin::e_OnSkinBought.subscribe(this, &SkinBuyButton::_OnSkinBought); }

void SkinBuyButton::onDisable() { ChracterSkin::e_OnSkinBought.unsubscribe(this, &SkinBuyButton::_OnSkinBought); }

// Three states come out of the two keys: without the unlocked key nothing changes, with it alone
// the lock stays and shows the "not open" sprite, and with both the lock goes. The flag
// m_iamunlock is only ever set here, not taken back.
void SkinBuyButton::_CheckLockOrUnlock() {
  engine::Prefs& p = world().prefs();
  if (p.read(m_id) != 1) {
    engine::log::info("UNLOCKED : " + m_id);
    return;
  }
  const std::string opened = ChracterSkin::_OpenedKey(m_id, m_spritenumber);
  if (ChracterSkin::_IsFreeSkin(m_id)) {
    p.write(opened, 1);
    p.write(m_id, 1);
  }
  if (p.read(opened) == 1) {
    if (m_lock) m_lock->setActive(false);
  } else {
    engine::log::info("ACTIVATED : " + m_id);
    if (m_lock) {
      m_lock->setActive(true);
      auto* image = m_lock->find<engine::ui::Image>();
      if (image && SpriteContainer::Instance) image->sprite = SpriteContainer::Instance->m_unlockbutnotopen;
    }
  }
  m_iamunlock = true;
  if (m_description) m_description->setActive(false);
  if (m_playerskin) {
    m_playerskin->setLocalPosition({0, 0, 0});
    if (auto* rect = m_playerskin->find<engine::ui::UiRect>()) rect->position = {0, 0};
  }
}

// Each button hears each event, but only the one whose sprite number is the saved choice checks
// its lock again; the others just take the unchosen colour.
void SkinBuyButton::_OnSkinBought() {
  auto* image = object().find<engine::ui::Image>();
  if (m_spritenumber != world().prefs().read(VariableNames::m_selectedskin)) {
    if (image) image->color = kOtherColour;
    return;
  }
  if (image) image->color = kChosenColour;
  _CheckLockOrUnlock();
  engine::log::info("UNLOCKED SPRITE");
}

void SkinBuyButton::_BuySkin() {
  if (!m_iamunlock) {
    if (ChracterSkin::Instance) ChracterSkin::Instance->_BuyNewSkinHandller(m_id, m_spritenumber);
    // The saved key, not m_iamunlock, tells whether the purchase went through, since the flag
    // changes only when the button handles the event as the chosen skin.
    if (world().prefs().read(m_id) != 1) answerLocked();
    return;
  }
  engine::Prefs& p = world().prefs();
  if (p.read(ChracterSkin::_OpenedKey(m_id, m_spritenumber)) != 1 && ChracterSkin::Instance)
    ChracterSkin::Instance->_CongratulationPopupHere(m_id, m_spritenumber);
  engine::log::info("Already Unlock");
  p.write(VariableNames::m_selectedskin, m_spritenumber);
  ChracterSkin::_NotyfyOnSkinUnlocked();
  GameManager::_NotyfyOnUpdateScore();
}

// Scaled time for the shake, as every tween of the screens; real time for how long the text
// stays, so it goes back even on a frozen screen.
void SkinBuyButton::answerLocked() {
  if (auto* rect = find<engine::ui::UiRect>()) {
    // The resting x is taken once, at the first shake. Resting at 100 and tapped again at 82, the
    // button would otherwise settle at 82; so it ends at 100 + 0.
    const float x = m_shakehome ? m_shakex : rect->position.x;
    m_shakehome = true;
    m_shakex = x;
    world().tweens().killFor(rect->lifetime());
    auto shake = world().tweens().sequence(rect->lifetime());
    for (float dx : {-18.0f, 16.0f, -12.0f, 8.0f, -4.0f, 0.0f})
      shake.append(engine::tween::moveRectX(*rect, x + dx, 0.05f).ease(engine::Ease::Linear));
  }
  const std::string need = ChracterSkin::_WhatItNeeds(m_id, world().prefs());
  if (!m_needtext || need.empty()) return;
  m_needtext->setText(need);
  startSequence(restoreNeedText(++s_answers));
}

// Shared by all the buttons, so a tap on any skin outdates the restores still waiting. With taps 1
// s apart, the first wakes at 2 s, finds 2 instead of 1 and does nothing; the second restores the
// text at 3 s.
int SkinBuyButton::s_answers = 0;

engine::Sequence SkinBuyButton::restoreNeedText(int answer) {
  co_await engine::realtime(2);
  // A later tap, on this skin or another, keeps its own text up for its own time.
  if (answer == s_answers && m_needtext) m_needtext->setText(m_needtextbefore);
}

}  // namespace game
