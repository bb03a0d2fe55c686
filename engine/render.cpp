/*
 * Leaves the caller's draw list empty, whatever it held before.
 */
#include "engine/render.h"
namespace engine {
void collectDrawList(World&, Vec2, DrawList& out) { out.clear(); }
}  // namespace engine
