#pragma once
// The screen (window) size in pixels, as the game reads it.
#include "engine/engine.h"

namespace engine {
struct Screen {
  static float width() { return size().x; }
  static float height() { return size().y; }
  static Vec2 size() {
    Engine* e = currentEngine();
    return e ? e->platform().screenSize() : Vec2{540, 960};
  }
};
}  // namespace engine
