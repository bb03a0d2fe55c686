#pragma once
// Collects what the world shows this frame into a DrawList: the world's sprites and shapes
// through the main camera, in sorting order, then every UI canvas.
#include "engine/core/math.h"
#include "engine/platform/draw_list.h"

namespace engine {
class World;
void collectDrawList(World& world, Vec2 screenSize, DrawList& out);
}  // namespace engine
