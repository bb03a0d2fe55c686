#pragma once
// Keys that play the game like a finger: a press of a bound key becomes a tap (a touch that
// goes down now and comes up in the next frame) at a fraction of the screen's width, half way
// down, on a touch id of its own. Such a tap is marked fromKey, so the UI never presses a
// button that happens to lie under it. The key itself still reaches the game.
//
// The engine binds nothing by itself; app/ binds the arrow keys to the two halves of the
// screen, and the same binding then serves every backend, scripted keys included.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/platform.h"

namespace engine {

class Input;

class KeyTaps {
 public:
  // Touch ids from here up are the bindings'; backends number their fingers below it.
  static constexpr int kFirstTouchId = 1000;

  // `xFraction` of the screen width: 0 the left edge, 1 the right.
  void bind(const std::string& key, float xFraction);

  // Queues the tap into `input` when `event` presses a bound key. Never takes the event.
  void apply(const InputEvent& event, Vec2 screen, Input& input) const;

 private:
  struct Binding {
    std::string key;  // lower case
    float xFraction;
  };
  std::vector<Binding> bindings_;
};

}  // namespace engine
