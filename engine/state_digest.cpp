/*
 * Folds the clocks, the random state, the scene name, the saved values and both root lists into
 * one 64-bit hash. stateDigest feeds a Digest in a fixed order, and addTree walks each root's
 * subtree depth first, parent before children.
 */
#include "engine/state_digest.h"

#include <cstring>
#include <string>

#include "engine/engine.h"

namespace engine {
namespace {

// FNV-1a over the bytes of each value: order matters, so a swap of two objects shows too.
class Digest {
 public:
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      hash_ ^= p[i];
      hash_ *= 1099511628211ull;
    }
  }
  template <class T>
  void value(const T& v) {
    // Hashes raw memory, so padding inside T would count too; addTree therefore passes vectors
    // member by member.
    bytes(&v, sizeof v);
  }
  void text(const std::string& s) {
    // The length goes first, so "ab" then "c" hashes differently from "a" then "bc".
    value(s.size());
    bytes(s.data(), s.size());
  }
  uint64_t result() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

void addTree(Digest& d, const SceneObject& o) {
  d.text(o.name());
  d.text(o.tag());
  d.value(o.isActive());
  d.value(o.isAsleep());
  const Vec3 p = o.localPosition();
  d.value(p.x);
  d.value(p.y);
  d.value(p.z);
  d.value(o.localRotation());
  const Vec2 s = o.localScale();
  d.value(s.x);
  d.value(s.y);
  // Components count by number only; a changed field in one does not show here.
  d.value(o.components().size());
  // Without the child count, a child and a following sibling would feed the same bytes.
  d.value(o.children().size());
  for (const SceneObject* c : o.children()) addTree(d, *c);
}

}  // namespace

uint64_t stateDigest(Engine& engine) {
  World& world = engine.world();
  Digest d;
  const Clock& clock = world.clock();
  d.value(clock.frameCount());
  d.value(clock.gameTime());
  d.value(clock.realTime());
  d.value(clock.timeScale());
  d.value(clock.targetFrameRate());
  d.value(world.random().peek());
  d.text(world.activeSceneName());
  for (const auto& [key, value] : world.prefs().values()) {
    d.text(key);
    d.value(value);
  }
  for (const auto* roots : {&world.roots(), &world.sleepingRoots()}) {
    d.value(roots->size());
    for (const SceneObject* r : *roots) addTree(d, *r);
  }
  return d.result();
}

}  // namespace engine
