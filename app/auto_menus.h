#pragma once
// The part of --autoplay that goes through the screens, so one run follows another: it
// presses play on the main menu, watches the rewarded video when a continue is offered (and
// skips when the offer has no video to give), replays from game over, and plays the next
// level or retries in level mode. On a first endless run it presses the tutorial's tap
// buttons as they show. Advert cards are closed once their reward is paid (an
// interstitial after a second). Every press is a tap at the button's centre, injected as a
// finger's, so it goes through the advert card and the UI's hit testing like a player's; a
// button is pressed only while it is ready for a press (interactable, the fingers rested), and
// one press at a time, a little apart.
// The character itself is played by AutoPlayer.

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

class AutoMenus {
 public:
  // Adds the frame hook to the engine (it lives as long as the engine).
  static void install(engine::Engine& engine);

  // The buttons it presses, in the order it looks for them.
  static const std::vector<std::string>& buttonNames();
};

}  // namespace app
