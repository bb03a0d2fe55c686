#pragma once
// Puts the endless course to sleep below the view (World::setAsleep). An item of the course
// (an obstacle or a power-up: a root with Obstacle or Powerup on it) sleeps once it and every
// object in it lie more than m_sleepdepth below the bottom of the view. The camera never goes
// down and the bottom edge kills, so the character can never meet, see or draw anything there
// again: the scene sets m_sleepdepth beyond the furthest any part of an item rises above its
// root over its motion, and beyond a coin magnet's 4-unit pull (a coin flying to the character
// keeps its item awake). Asleep, an item leaves the physics, the frame and its tweens, and stays
// in the scene as the course builder left it.
//
// Items are found as they arrive among the world's roots and kept by height; each frame looks
// only at the lowest, so a frame costs the same however high the course has grown.

#include <vector>

#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace game {

class CourseSleeper : public engine::Script {
 public:
  float m_sleepdepth = 12;  // world units below the view's bottom

  void onLateFrame() override;

  template <class F>
  void fields(F& f) {
    f("m_sleepdepth", m_sleepdepth);
  }

 private:
  struct Item {
    float height;  // of its root, when it was found
    engine::Ref<engine::SceneObject> root;
  };
  void findNewItems();
  // True when every object of the item lies below `line`.
  static bool allBelow(const engine::SceneObject& o, float line);

  std::vector<Item> waiting_;  // a heap, the lowest on top
  std::vector<Item> held_;     // low enough, but with something still above the line
  uint64_t rootsSeen_ = 0;
  std::vector<engine::SceneObject*> fresh_;
  engine::Ref<engine::Camera> camera_;
};

}  // namespace game
