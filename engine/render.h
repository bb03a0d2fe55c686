#pragma once
// Collects what the world shows this frame into a DrawList (placeholder until the drawing
// components land): the world through the main camera, then every UI canvas.
#include "engine/math.h"
#include "engine/platform/draw_list.h"

namespace engine {
class World;
void collectDrawList(World& world, Vec2 screenSize, DrawList& out);
}  // namespace engine
