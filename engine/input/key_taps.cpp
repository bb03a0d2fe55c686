/*
 * Stores key bindings and answers a bound key's press by queuing a touch down and up at one point.
 */
#include "engine/input/key_taps.h"

#include "engine/core/text.h"
#include "engine/input/input.h"

namespace engine {

void KeyTaps::bind(const std::string& key, float xFraction) { bindings_.push_back({text::lowerCase(key), xFraction}); }

void KeyTaps::apply(const InputEvent& event, Vec2 screen, Input& input) const {
  if (event.kind != InputEvent::Kind::KeyDown) return;
  const std::string key = text::lowerCase(event.key);
  for (size_t i = 0; i < bindings_.size(); ++i) {
    if (bindings_[i].key != key) continue;
    const Vec2 at{screen.x * bindings_[i].xFraction, screen.y * 0.5f};
    // The id follows the binding's index: the third gets 1002, and two bindings of one key tap as
    // separate fingers.
    const int id = kFirstTouchId + static_cast<int>(i);
    input.injectTouchDown(id, at, /*fromKey=*/true);
    input.injectTouchUp(id, at);
  }
}

}  // namespace engine
