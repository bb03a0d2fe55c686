#pragma once
// "TAP LEFT" and "TAP RIGHT" at the two halves of the screen while the character hovers
// waiting for its first tap: after a run starts (from the menu, a replay or the level intro)
// and after a continue. They go at the first tap, and stay away while the first-run tutorial
// teaches the same taps, while the game is paused, and once the character is gone.

#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class TapHints : public engine::Script {
 public:
  engine::Ref<engine::SceneObject> m_left;   // the hint over the left half
  engine::Ref<engine::SceneObject> m_right;  // the hint over the right half

  template <class F>
  void fields(F& f) {
    f("m_left", m_left);
    f("m_right", m_right);
  }

  void onFrame() override;

  // The character waits for its first tap, with nothing else teaching it.
  bool _Wanted() const;
};

}  // namespace game
