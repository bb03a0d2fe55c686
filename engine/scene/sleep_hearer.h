#pragma once
// The other side of World::setAsleep, for what works on objects from beside them.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Hears that a root and everything below it fell asleep (World::setAsleep), woke, or went
// while asleep: what works on objects from beside them (the tweens) holds that work for the
// time. `lifetimes` are those of every object and component of the subtree; `sleep` names the
// sleep in the later calls.
class SleepHearer {
 public:
  virtual void onSubtreeAsleep(uint64_t sleep, const std::vector<std::weak_ptr<const void>>& lifetimes) = 0;
  virtual void onSubtreeAwake(uint64_t sleep) = 0;
  virtual void onSubtreeGone(uint64_t sleep) = 0;

 protected:
  ~SleepHearer() = default;
};

}  // namespace engine
