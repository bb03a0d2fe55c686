#pragma once
// A group of UI elements: everything below it (itself included) is drawn with its alpha
// multiplied in (nested panels multiply), takes no clicks when it is not interactable, and is
// transparent to touches when it does not block touches or cannot be seen: a panel at group
// alpha 0 (a fade-in not yet begun, or held by a paused game) takes no touch, so a player never
// presses what they cannot see. A disabled Panel component has no effect.

#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace engine::ui {

class Panel : public Script {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksTouches = true;

  template <class F>
  void fields(F& f) {
    f("alpha", alpha);
    f("interactable", interactable);
    f("blocksTouches", blocksTouches);
  }
};

}  // namespace engine::ui
