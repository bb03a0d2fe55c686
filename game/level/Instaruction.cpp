/*
 * Runs the tap tutorial: the two buttons take turns, each press makes the character jump, and the
 * fourth leads through a countdown into play. Both press handlers feed _ChangeButton, which counts
 * the presses and decides between showing the other button and finishing.
 */
#include "game/level/Instaruction.h"

#include "engine/save/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/core/PlayerController.h"
#include "game/core/VariableNames.h"

namespace game {

void Instaruction::onCreate() {
  // Only the key's presence counts, not its value; once it is stored, the tutorial hides itself
  // and binds nothing.
  if (world().prefs().has(VariableNames::m_instructiondone)) {
    object().setActive(false);
    return;
  }
  bindButton(m_lefttapbutton.get(), &Instaruction::_LeftTap);
  bindButton(m_righttapbutton.get(), &Instaruction::_RightTap);
}

void Instaruction::bindButton(engine::SceneObject* button, void (Instaruction::*press)()) {
  if (!button) return;
  auto* b = button->find<engine::ui::Button>();
  if (!b) return;
  // The listener captures a Ref and tests it, so a press after this component is gone is ignored.
  const engine::Ref<Instaruction> self(this);
  b->addListener([self, press] {
    if (self) (self.get()->*press)();
  });
}

void Instaruction::_RightTap() {
  if (PlayerController::Instance) PlayerController::Instance->_InstaructionJump(false);
  startSequence(_ChangeButton(m_lefttapbutton, m_righttapbutton));  // left comes next, right goes
}

void Instaruction::_LeftTap() {
  if (PlayerController::Instance) PlayerController::Instance->_InstaructionJump(true);
  startSequence(_ChangeButton(m_righttapbutton, m_lefttapbutton));
}

void Instaruction::showCountdown(const char* digit) {
  if (!m_allset) return;
  if (auto* label = m_allset->findBelow<engine::ui::Label>(true)) label->setText(digit);
}

engine::Sequence Instaruction::_ChangeButton(engine::Ref<engine::SceneObject> m_toactive,
                                             engine::Ref<engine::SceneObject> m_tofalse) {
  ++a;
  // The pressed button goes before the wait, so it can't be pressed again during that second.
  if (m_tofalse) m_tofalse->setActive(false);
  if (a < 4) {
    co_await engine::realtime(1);
    if (m_toactive) m_toactive->setActive(true);
    co_return;
  }
  // The fourth press: no more buttons; the ready panel and its countdown.
  if (m_toactive) m_toactive->setActive(false);
  if (m_allset) m_allset->setActive(true);
  // Three one-second waits in real time: play starts three seconds after the last press, together
  // with the "1".
  co_await engine::realtime(1);
  showCountdown("3");
  co_await engine::realtime(1);
  showCountdown("2");
  co_await engine::realtime(1);
  showCountdown("1");
  if (PlayerController::Instance) PlayerController::Instance->_StartGameAfterInstruction();
  // Stored only once the countdown is through, so a tutorial left halfway is shown again next
  // time.
  world().prefs().write(VariableNames::m_instructiondone, 1);
  // Play runs from here; the "1" stays up long enough to be read, then the tutorial goes.
  co_await engine::realtime(kLastCountSeconds);
  object().setActive(false);
}

}  // namespace game
