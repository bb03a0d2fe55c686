/*
 * Opens and closes a panel from its Button, using m_temp to know whether a press opened it. The
 * second press, the timer and the disabling of the button all end in _ClosePopUp, which resets the
 * panel and the handles.
 */
#include "game/feedback/PopUpButton.h"

#include "engine/core/log.h"
#include "engine/motion/tween_targets.h"
#include "engine/ui/button.h"

namespace game {

void PopUpButton::onStart() {
  auto* button = object().find<engine::ui::Button>();
  if (!button) {
    engine::log::warn("PopUpButton `" + object().path() + "`: no Button on the object");
    return;
  }
  button->addListener([self = engine::Ref<PopUpButton>(this)] {
    if (self) self->_OnLCick();
  });
}

void PopUpButton::onDisable() { _ClosePopUp(); }

void PopUpButton::_OnLCick() {
  engine::SceneObject* popup = m_popup.get();
  if (!popup) return;
  if (!popup->isActive()) {
    popup->setActive(true);
    m_grow.kill();
    m_grow = engine::tween::play(*this, engine::tween::scale(*popup, 1, kOpenSeconds));
    m_temp = startSequence(_DeactivePopUp());
  } else if (m_temp.running()) {
    // Left running, this timer could shut a panel reopened before its 3 s were up.
    m_temp.stop();
    _ClosePopUp();
  }
}

engine::Sequence PopUpButton::_DeactivePopUp() {
  co_await engine::realtime(kShownSeconds);
  _ClosePopUp();
}

void PopUpButton::_ClosePopUp() {
  // Killed first, so an unfinished growth cannot enlarge the panel again after the reset.
  m_grow.kill();
  if (engine::SceneObject* popup = m_popup.get()) {
    popup->setActive(false);
    popup->setLocalScale(0.0f);
  }
  m_temp = {};
}

}  // namespace game
