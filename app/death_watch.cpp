/*
 * Compares the character with what the previous frame's check stored, and calls back when it has
 * vanished with its input off.
 */
#include "app/death_watch.h"

#include <memory>

#include "game/core/PlayerController.h"

namespace app {

bool DeathWatch::check() {
  const game::PlayerController* p = game::PlayerController::Instance.get();
  const bool shown = p && p->object().isActiveInTree();
  const bool died = p && last_ == p && wasShown_ && !shown && !p->m_inputenable;
  last_ = p;
  wasShown_ = shown;
  return died;
}

void DeathWatch::install(engine::Engine& engine, std::function<void()> onDeath) {
  // The hook's copy of this pointer keeps the watch alive after install returns.
  auto watch = std::make_shared<DeathWatch>();
  engine.addHook(engine::FrameStage::FrameStart, [watch, onDeath = std::move(onDeath)](engine::Engine&) {
    if (watch->check() && onDeath) onDeath();
  });
}

}  // namespace app
