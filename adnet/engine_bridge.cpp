#include "adnet/engine_bridge.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "adnet/ad_network.h"
#include "adnet/ad_overlay.h"
#include "engine/core/text.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/core/clock.h"

namespace adnet {
namespace {

using engine::InputEvent;

// What the hooks remember between events and frames. Main thread only.
class OverlayBridge {
 public:
  explicit OverlayBridge(engine::Engine& engine) : engine_(engine) {}

  // Holds the network for the length of one hook call, so its overlay cannot go under us.
  struct Current {
    std::shared_ptr<AdNetwork> network;
    AdOverlay* overlay = nullptr;
  };
  static Current current() {
    Current c{network(), nullptr};
    if (c.network) c.overlay = c.network->overlay();
    return c;
  }

  // First thing in a frame: a card that went up since the last frame takes over the touches
  // the game still holds (they are cancelled at this frame's input step).
  void beforeFrame() {
    const Current c = current();
    if (c.network) c.network->deliverDue();
    const bool showing = c.overlay && c.overlay->isShowing();
    if (showing && !wasShowing_) engine_.world().input().cancelAllTouches();
    wasShowing_ = showing;
  }

  // True when the event belongs to the overlay and the game must not see it.
  bool filter(const InputEvent& e) {
    const Current c = current();
    const bool showing = c.overlay && c.overlay->isShowing();
    switch (e.kind) {
      case InputEvent::Kind::TouchDown:
        if (!c.overlay || !c.overlay->handleTouch(e.position, engine_.world().screenSize()))
          return false;
        touches_.insert(e.touchId);
        return true;
      case InputEvent::Kind::TouchMove:
        return touches_.count(e.touchId) != 0 || showing;
      case InputEvent::Kind::TouchUp:
        return touches_.erase(e.touchId) != 0 || showing;
      case InputEvent::Kind::KeyDown:
        if (!showing) return false;
        keys_.insert(engine::text::lowerCase(e.key));
        return true;
      case InputEvent::Kind::KeyUp:
        // A key held since before the card is released to the game, or it would stay held.
        return keys_.erase(engine::text::lowerCase(e.key)) != 0;
      case InputEvent::Kind::Quit:
      case InputEvent::Kind::Resized:
      case InputEvent::Kind::FocusLost:
      case InputEvent::Kind::FocusGained:
        return false;
    }
    return false;
  }

  void update() {
    const engine::Clock& clock = engine_.world().clock();
    const double now = clock.realTime();
    const double realDt = lastRealTime_ < 0 ? clock.realFrameTime() : now - lastRealTime_;
    lastRealTime_ = now;
    if (const Current c = current(); c.overlay) c.overlay->update(realDt);
  }

  static void draw(engine::DrawList& list, engine::Vec2 screen) {
    if (const Current c = current(); c.overlay) c.overlay->draw(list, screen);
  }

 private:
  engine::Engine& engine_;
  std::set<int> touches_;        // pressed on the overlay and not yet released
  std::set<std::string> keys_;   // pressed while a card showed, lower case
  bool wasShowing_ = false;
  double lastRealTime_ = -1;
};

}  // namespace

void installOverlay(engine::Engine& engine) {
  auto bridge = std::make_shared<OverlayBridge>(engine);
  engine.addHook(engine::FrameStage::FrameStart, [bridge](engine::Engine&) { bridge->beforeFrame(); });
  engine.addInputFilter([bridge](engine::Engine&, const InputEvent& e) { return bridge->filter(e); });
  engine.addHook(engine::FrameStage::AfterInput, [bridge](engine::Engine&) { bridge->update(); });
  engine.addOverlay([](engine::Engine&, engine::DrawList& list, engine::Vec2 screen) { OverlayBridge::draw(list, screen); });
}

}  // namespace adnet
