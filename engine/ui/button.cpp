/*
 * Keeps a button's click listeners, works out whether it can be pressed now, and tints its target
 * image while it is held.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/panel.h"

namespace engine::ui {

Button::ListenerId Button::addListener(std::function<void()> fn) {
  // Ids are not reused, so removing a stale one leaves later listeners alone.
  const ListenerId id = nextId_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void Button::removeListener(ListenerId id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& l) { return l.first == id; }),
                   listeners_.end());
}

void Button::removeAllListeners() { listeners_.clear(); }

void Button::click() {
  // A copy: a listener may add or remove listeners, or clear them all.
  const auto snapshot = listeners_;
  // Calling an empty std::function would throw, so those are skipped.
  for (auto& l : snapshot)
    if (l.second) l.second();
}

bool Button::isInteractable() const {
  if (!interactable || !isRunning()) return false;
  // Starts at the button's own object, so a Panel beside it blocks it too.
  for (const SceneObject* o = &object(); o; o = o->parent()) {
    for (auto& c : o->components())
      if (auto* p = dynamic_cast<const Panel*>(c.get()); p && p->enabled() && !p->interactable) return false;
  }
  return true;
}

bool Button::isReadyForPress() const {
  // With quietBeforePress 0.5 and the last touch at 10.0, 10.3 is too early and 10.5 is ready.
  return isInteractable() && isQuietEnough(world().input().lastTouchDownTime(), world().clock().realTime());
}

Image* Button::target() const {
  if (Image* t = tintTarget.get()) return t;
  return find<Image>();
}

void Button::setPressed(bool pressed) {
  // Spares an unpressed button's image a tint write when onDisable calls this.
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  if (Image* img = target()) img->stateTint = pressed ? pressedTint : Color{};
}

}  // namespace engine::ui
