#pragma once
// Drawing of single DrawList commands on an SDL_Renderer: images (sprites and solid
// rectangles, with tint, rotation, flip and fill amounts) and shapes. Edges of geometry are
// feathered over one pixel (an alpha ramp) so circles and rotated rectangles look smooth on
// every renderer, the software one included.

#include <vector>

#include "engine/platform/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SpriteCache;

void drawImage(SDL_Renderer* renderer, SpriteCache& sprites, const ImageDraw& image);
void drawShape(SDL_Renderer* renderer, const ShapeDraw& shape);

// A filled convex polygon (points in order, either winding) with a feathered rim.
void fillConvexPolygon(SDL_Renderer* renderer, const std::vector<Vec2>& points, Color color);

}  // namespace engine
