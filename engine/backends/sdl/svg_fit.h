#pragma once
// Fitting SVG text to a pixel size before rasterising it. SDL_image keeps an SVG's aspect
// ratio, so a sprite drawn into a rectangle of another shape would be rasterised small and then
// stretched (blurred along one axis). Rewriting the root element's size, with
// preserveAspectRatio="none", makes the rasteriser itself stretch the drawing: sharp at any shape.

#include <string>
#include <string_view>

namespace engine {

// `svg` with its root <svg> element sized width x height pixels and stretched to fill them.
// The viewBox is kept (or made from the original width and height). Text whose root element
// cannot be read is returned unchanged.
std::string stretchSvgTo(std::string_view svg, int width, int height);

// `svg` drawn width x height pixels, flipped left-right when `flipX`, then turned
// `angleDegrees` counter-clockwise about its centre, on a picture just big enough to hold it
// (its size goes to outWidth x outHeight). Rasterising this gives a turned sprite as smooth as
// an upright one. Empty when the root element cannot be read.
std::string turnSvgTo(std::string_view svg, int width, int height, float angleDegrees, bool flipX,
                      int& outWidth, int& outHeight);

}  // namespace engine
