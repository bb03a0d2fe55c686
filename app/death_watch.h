#pragma once
// Tells when the character dies, for feedback the game itself does not give (a phone's short
// vibration in the browser). Both deaths stop the character (its input off) and then hide it;
// a won level hides it with its input still on; a continue shows it again; a scene load
// removes it. So a death is: the same character, shown at the last check, now hidden with its
// input off.

#include <functional>

#include "engine/core/ref.h"
#include "engine/engine.h"

namespace game {
class PlayerController;
}

namespace app {

class DeathWatch {
 public:
  // True at the first check after the character died (once per death).
  bool check();

  // Checks at the start of every frame (so a death is told at the frame after it) and calls
  // `onDeath` for each.
  static void install(engine::Engine& engine, std::function<void()> onDeath);

 private:
  // Weak: a new character may be made where a gone one was, and must not pass for it.
  engine::Ref<const game::PlayerController> last_;
  bool wasShown_ = false;
};

}  // namespace app
