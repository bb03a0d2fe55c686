/*
 * Flips the reduced-motion preference when the Button beside it is pressed, then shows the
 * matching face. No copy of the state is kept here: the press and the display both read the
 * preference.
 */
#include "game/feedback/MotionButton.h"

#include "engine/core/log.h"
#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/core/VariableNames.h"
#include "game/feedback/SoundManager.h"

namespace game {

void MotionButton::onCreate() {
  auto* button = object().find<engine::ui::Button>();
  if (!button) {
    engine::log::warn("MotionButton `" + object().path() + "`: no Button on the object");
    return;
  }
  // The listener holds a Ref, so a press after this script has gone does nothing.
  button->addListener([self = engine::Ref<MotionButton>(this)] {
    if (self) self->_OnPressMotionButton();
  });
}

void MotionButton::onStart() { showFaces(); }

void MotionButton::showFaces() {
  const bool reduced = world().prefs().read(VariableNames::m_reducedmotion) == 1;
  if (m_on) m_on->setActive(!reduced);
  if (m_off) m_off->setActive(reduced);
}

void MotionButton::_OnPressMotionButton() {
  engine::Prefs& p = world().prefs();
  // Any value other than 1 counts as full motion, so the first press on it writes 1.
  p.write(VariableNames::m_reducedmotion, p.read(VariableNames::m_reducedmotion) == 1 ? 0 : 1);
  p.save();
  if (SoundManager::Instance) SoundManager::Instance->_PlayUIButtonMusic();
  showFaces();
}

}  // namespace game
