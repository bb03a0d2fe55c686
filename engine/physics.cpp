/*
 * Both calls return at once, so no simulation advances and no contacts are dispatched.
 */
#include "engine/physics.h"
namespace engine {
void Physics2D::step(float) {}
void Physics2D::reset() {}
}  // namespace engine
