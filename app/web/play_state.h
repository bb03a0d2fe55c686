#pragma once
// What the page does about the run being played: the phone's screen is kept on while a run
// is played (the character on screen, taking taps, the game's time running; not in the menus,
// on the pause panel, at a death or after the run's end), and a phone turned on its side
// pauses a run as the pause button does, then, upright again, resumes the run it paused as the
// resume button does (through the countdown).

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/core/PlayerController.h"

namespace app {

inline bool runBeingPlayed(engine::World& world) {
  const game::PlayerController* p = game::PlayerController::Instance.get();
  return p && p->m_inputenable && p->object().isActiveInTree() && world.clock().timeScale() > 0;
}

class TurnPause {
 public:
  void turned(engine::World& world, bool sideways) {
    const char* press = nullptr;
    if (sideways && runBeingPlayed(world)) {
      press = "PauseButton";
      paused_ = true;
    } else if (!sideways && paused_) {
      press = "ResumeButton";  // a run paused by hand before the turn stays paused
      paused_ = false;
    }
    if (engine::ui::Button* button = press ? engine::ui::findButton(world, press) : nullptr) button->click();
  }

 private:
  bool paused_ = false;
};

}  // namespace app
