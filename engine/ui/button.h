#pragma once
// A clickable UI element. A click happens when a touch goes down on the button and comes up
// on it again while it is still the topmost thing under the finger, and the button is
// interactable then (its own flag and every enclosing Panel's). The touch stays a touch for
// the game: the UI never removes it from the world's input.
//
// The button's own rectangle takes touches even without an Image, so a button made of a label
// alone works. While pressed, `pressedTint` multiplies the colour of the target Image (the
// Image on the button's object unless `tintTarget` names another).
//
// Listeners run on the main thread, in the order added, from the UI's input hook (after the
// frame's input, before physics and updates). Adding or removing listeners inside a listener
// is safe: the click runs the listeners there were when it started.
//
// A button with `quietBeforePress` takes a press only from a touch that comes after that many
// seconds (real time) in which no touch went down anywhere: a thumb still tapping at play when
// the button comes up presses nothing, and the button takes touches once the thumb has rested.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace engine::ui {

class Button : public Script {
 public:
  using ListenerId = uint64_t;

  bool interactable = true;
  Color pressedTint{0.78f, 0.78f, 0.78f, 1};
  Ref<Image> tintTarget;
  float quietBeforePress = 0;  // seconds of real time; 0: none

  // Returns an id for removeListener.
  ListenerId addListener(std::function<void()> fn);
  void removeListener(ListenerId id);
  void removeAllListeners();
  size_t listenerCount() const { return listeners_.size(); }
  // Runs every listener now, as a click would (whatever the interactable state).
  void click();

  // Own flag, active and enabled, and no enclosing enabled Panel that is not interactable.
  bool isInteractable() const;
  // Interactable, and the fingers have rested long enough for a touch now to press it: what a
  // look that shows when the button can be used should follow.
  bool isReadyForPress() const;
  // Whether a touch at real time `now` is quiet enough, the last one having gone down at
  // `lastTouchDown`.
  bool isQuietEnough(double lastTouchDown, double now) const {
    return quietBeforePress <= 0 || now - lastTouchDown >= quietBeforePress;
  }
  bool isPressed() const { return pressed_; }
  // Used by the UI input: shows the pressed tint on the target image, or takes it off.
  void setPressed(bool pressed);
  Image* target() const;

  void onDisable() override { setPressed(false); }

  template <class F>
  void fields(F& f) {
    f("interactable", interactable);
    f("pressedTint", pressedTint);
    f("tintTarget", tintTarget);
    f("quietBeforePress", quietBeforePress);
  }

 private:
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId nextId_ = 1;
  bool pressed_ = false;
};

}  // namespace engine::ui
