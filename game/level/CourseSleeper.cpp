/*
 * Each late frame gathers newly arrived course items into a heap ordered by height, then tests
 * those under the sleep line in full. An item passing the test is put to sleep; one with a part
 * still above the line is held and tested again next frame.
 */
#include "game/level/CourseSleeper.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "game/core/Obstacle.h"
#include "game/core/Powerup.h"

namespace game {

namespace {
bool higher(const float a, const float b) { return a > b; }
}  // namespace

void CourseSleeper::findNewItems() {
  rootsSeen_ = world().rootsAfter(rootsSeen_, fresh_);
  for (engine::SceneObject* r : fresh_) {
    if (!r->find<Obstacle>() && !r->find<Powerup>()) continue;
    waiting_.push_back({r->position().y, r});
    // The "greater" order turns the standard max-heap into one with the lowest item in front;
    // pop_heap below must use the same order.
    std::push_heap(waiting_.begin(), waiting_.end(), [](const Item& a, const Item& b) { return higher(a.height, b.height); });
  }
}

bool CourseSleeper::allBelow(const engine::SceneObject& o, float line) {
  if (o.position().y >= line) return false;
  for (const engine::SceneObject* c : o.children())
    if (!allBelow(*c, line)) return false;
  return true;
}

void CourseSleeper::onLateFrame() {
  findNewItems();
  if (!camera_) camera_ = engine::Camera::findPrimary(world());
  if (!camera_) return;
  // Camera at y 50, half-height 10 and depth 12 put the line at 28.
  const float line = camera_->object().position().y - camera_->orthographicSize - m_sleepdepth;
  auto lowestFirst = [](const Item& a, const Item& b) { return higher(a.height, b.height); };
  auto sleepOrHold = [&](Item item) {
    engine::SceneObject* root = item.root.get();
    if (!root || root->isAsleep() || root->parent()) return;  // gone, asleep already, or no longer an item
    if (allBelow(*root, line))
      world().setAsleep(*root, true);
    else
      held_.push_back(std::move(item));
  };
  std::vector<Item> held;
  // Emptied first, because sleepOrHold appends to held_ while this loop runs.
  held.swap(held_);
  for (Item& item : held) sleepOrHold(std::move(item));
  while (!waiting_.empty() && waiting_.front().height < line) {
    std::pop_heap(waiting_.begin(), waiting_.end(), lowestFirst);
    Item item = std::move(waiting_.back());
    waiting_.pop_back();
    sleepOrHold(std::move(item));
  }
}

}  // namespace game
