#pragma once
// Turns a world into the frame's DrawList: its sprites and shapes through the primary camera,
// in draw order, then hierarchy order (the UI draws its canvases after them).

#include <vector>

#include "engine/core/math.h"
#include "engine/platform/draw_list.h"

namespace engine {

class World;
class Sprite;
class Shape;

class DrawCollector {
 public:
  // Clears `out` and fills it for a screen of `screen` pixels.
  void collect(World& world, Vec2 screen, DrawList& out);

  struct Item {
    int drawOrder;
    unsigned seq;  // hierarchy order, so a plain sort is stable (stable_sort would allocate)
    const Sprite* sprite;  // one of the two is set
    const Shape* shape;
  };

 private:
  // Kept between frames, so a frame allocates nothing once they have grown.
  std::vector<Item> items_;
};

}  // namespace engine
