#pragma once
// 2D physics on Box2D (placeholder interface until the physics module lands).
namespace engine {
class Physics2D {
 public:
  // Advances the simulation by fixed steps of 1/60 s of scaled time (none while paused), then
  // dispatches contact-begin events to the behaviours of both objects.
  static void step(float scaledDt);
  static void reset();
};
}  // namespace engine
