#pragma once
// Drawing of single DrawList commands on an SDL_Renderer: images (sprites and solid
// rectangles, with tint, rotation, flip and fill amounts) and shapes. Circles and rounded
// rectangles are rasterised as SVG (anti-aliased) and cached like sprites; lines and turned
// solid rectangles are geometry with edges feathered over one pixel; sprites are turned,
// flipped and scaled by the renderer, sampled smoothly. So everything looks smooth on every
// renderer.

#include "engine/platform/draw_list.h"

struct SDL_Renderer;

namespace engine {

class SpriteCache;

// Where commands are drawn: the renderer and its texture cache.
struct SdlCanvas {
  SDL_Renderer* renderer = nullptr;
  SpriteCache* sprites = nullptr;
};

void drawImage(const SdlCanvas& canvas, const ImageDraw& image);
// The bands of a `window`-sized target beside `list.viewport` in its band colours (rows of
// one colour drawn as one rectangle); nothing when it has fewer than two.
void drawBands(SDL_Renderer* r, const DrawList& list, int windowWidth, int windowHeight);
void drawShape(const SdlCanvas& canvas, const ShapeDraw& shape);

}  // namespace engine
